/*
 * Keeps the registered cameras and picks the drawing one afresh on each call. The matrices come
 * from that camera, with the aspect taken from the screen size.
 */
#include "render/Cameras.h"

#include <algorithm>

#include "engine/Engine.h"
#include "render/Camera.h"

namespace render {

void Cameras::add(Camera& camera) {
    cameras_.emplace_back(camera);
}

Camera* Cameras::drawing() {
    // Must come before the loop, which uses each pointer unchecked.
    std::erase_if(cameras_, [](const engine::Ref<Camera>& c) { return c == nullptr; });
    Camera* best = nullptr;
    for (const engine::Ref<Camera>& ref : cameras_) {
        Camera* camera = ref.get();
        if (!camera->isActiveAndEnabled()) continue;
        // The >= lets the later camera win a tie: depths 0, 1, 1 pick the third.
        if (!best || camera->depth() >= best->depth()) best = camera;
    }
    return best;
}

std::optional<Cameras::View> Cameras::view(int width, int height) {
    // Also keeps a height of 0 out of the division below.
    if (width <= 0 || height <= 0) return std::nullopt;
    const Camera* camera = drawing();
    if (!camera) return std::nullopt;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    return View{camera->viewMatrix(), camera->projectionMatrix(aspect)};
}

std::optional<Cameras::View> Cameras::view() {
    return view(engine_.screenWidth(), engine_.screenHeight());
}

}  // namespace render
