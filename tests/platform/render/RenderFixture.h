#pragma once

#include <string>

#include "engine/SceneObject.h"
#include "render/Camera.h"
#include "render/Cameras.h"
#include "render/RenderModule.h"
#include "support/EngineFixture.h"

namespace render_testing {

/// An engine with the render model installed, and cameras built in code.
class RenderFixture : public testing_support::EngineFixture {
protected:
    RenderFixture() { render::installRender(engine_); }

    render::Cameras& cameras() { return engine_.service<render::Cameras>(); }

    render::Camera& camera(const std::string& name, float depth = 0.0f) {
        auto& c = object(name).addComponent<render::Camera>();
        c.setDepth(depth);
        return c;
    }
};

}  // namespace render_testing
