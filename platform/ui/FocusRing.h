#pragma once

#include "engine/EngineService.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

namespace engine {
class Engine;
}  // namespace engine

namespace ui {

/// The UI element the keyboard's focus is on, if any. The draw list rings it (a bright band
/// with a dark edge, over a light wash of the element) wherever the element draws, so the
/// focus reads on light and dark pages alike; nothing else changes the element.
class FocusRing : public engine::EngineService {
public:
    explicit FocusRing(engine::Engine&) {}

    void show(engine::SceneObject& element) { element_ = &element; }
    void hide() { element_ = nullptr; }
    /// The ringed element, or none (also once it is destroyed).
    const engine::SceneObject* element() const { return element_.get(); }

private:
    engine::Ref<engine::SceneObject> element_;
};

}  // namespace ui
