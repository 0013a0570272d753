/*
 * Tests place objects, materials and a camera through the helpers here, then draw the world and UI
 * and get the pixels back as an image. A world point is turned into a pixel with the same fixed
 * picture size, so a test can look up the colour where an object should appear. A camera has to be
 * placed before asking for such a pixel.
 */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "render/GlRenderer.h"
#include "render/GlWindow.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/Screenshot.h"
#include "support/ImageCompare.h"
#include "ui/Picture.h"
#include "ui/UiQuad.h"

namespace render_testing {

/// The render model with a hidden window and the OpenGL renderer drawing it, and helpers that
/// build a small world in code and read what was drawn.
class GlFixture : public RenderFixture {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    GlFixture() : window_({"render test", kWidth, kHeight, true}), renderer_(engine_) {}

    /// The world and then `ui` drawn, as the framebuffer holds them.
    testing_support::Image drawn(const std::vector<ui::UiQuad>& ui = {}) {
        renderer_.draw(kWidth, kHeight);
        // The UI goes second so that its quads blend over the finished world, and the pixels are
        // read only after both.
        renderer_.drawUi(ui, kWidth, kHeight);
        return {kWidth, kHeight, render::readPixels(kWidth, kHeight)};
    }

    // Expects x and y inside the picture, with y counted up from the bottom row. Pixel (2, 1)
    // starts at byte (1 * 320 + 2) * 4 = 1288; its alpha is dropped.
    static std::array<int, 3> rgb(const testing_support::Image& image, int x, int y) {
        const std::size_t i =
            (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }

    // The material is shared, so a test that keeps the pointer can change it between draws.
    static std::shared_ptr<render::Material> material(
        engine::Color color, std::shared_ptr<const ui::Picture> texture = nullptr) {
        auto m = std::make_shared<render::Material>();
        m->setColor(color);
        m->setTexture(std::move(texture));
        return m;
    }

    std::shared_ptr<const ui::Picture> tinyPicture() {
        return engine_.assets().load<ui::Picture>("ui/tiny.png");
    }

    render::MeshRenderer& mesh(const std::string& name, const render::MeshShape& shape,
                               render::MeshRenderer::Materials materials, engine::Vec3 position,
                               engine::Vec3 degrees = {0, 0, 0}) {
        engine::SceneObject& o = object(name);
        o.transform().setPosition(position);
        o.transform().setEulerAngles(degrees);
        auto& renderer = o.addComponent<render::MeshRenderer>();
        renderer.setMesh(shape);
        renderer.setSharedMaterials(std::move(materials));
        return renderer;
    }

    static render::MeshShape box(engine::Vec3 size, render::MeshKind kind = render::MeshKind::Box) {
        render::MeshShape s;
        s.kind = kind;
        s.size = size;
        return s;
    }

    render::Camera& lookFrom(engine::Vec3 from, engine::Vec3 at) {
        render::Camera& c = camera("Camera");
        c.transform().setPosition(from);
        c.transform().lookAt(at);
        return c;
    }

    /// The pixel a world point shows at, from the bottom-left corner.
    std::array<int, 2> onScreen(engine::Vec3 world) {
        // The view is dereferenced directly, so a camera must exist.
        const auto view = cameras().view(kWidth, kHeight);
        const glm::vec4 clip = view->projection * view->view * glm::vec4(world, 1.0f);
        // Dividing by w gives -1 to 1 across the picture, so a point at the centre lands on (160,
        // 90). Points out of view give pixels outside the picture, and hidden points are not
        // detected.
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x + 1.0f) * 0.5f * kWidth),
                static_cast<int>((ndc.y + 1.0f) * 0.5f * kHeight)};
    }

    // Declared before the renderer, so the window is built first and destroyed last.
    render::GlWindow window_;
    render::GlRenderer renderer_;
};

}  // namespace render_testing
