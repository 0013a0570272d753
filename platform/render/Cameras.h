#pragma once

#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/EngineService.h"
#include "engine/Ref.h"

namespace engine {
class Engine;
}

namespace render {

class Camera;

/// Answers which camera draws the screen, and with which matrices.
///
/// The drawing camera is the enabled camera, active in the hierarchy, with the highest depth;
/// on a tie the one whose creation step ran later. Each frame's answer follows the cameras'
/// state at that moment (a disabled main camera hands over at once).
class Cameras : public engine::EngineService {
public:
    /// What a backend needs to draw one frame from a camera.
    struct View {
        glm::mat4 view;
        glm::mat4 projection;
    };

    explicit Cameras(engine::Engine& engine) : engine_(engine) {}

    /// The camera that draws now, or none.
    Camera* drawing();
    /// The drawing camera's matrices for a screen of `width` x `height` pixels; none when no
    /// camera draws or the screen has no area.
    std::optional<View> view(int width, int height);
    /// The same for the engine's screen size.
    std::optional<View> view();

private:
    friend class Camera;
    void add(Camera& camera);

    engine::Engine& engine_;
    /// In the order their creation steps ran; destroyed ones read none and are dropped.
    std::vector<engine::Ref<Camera>> cameras_;
};

}  // namespace render
