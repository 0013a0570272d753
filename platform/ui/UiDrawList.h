#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "ui/FontCache.h"
#include "ui/TextRasterizer.h"
#include "ui/UiQuad.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace ui {

class Canvas;
class Image;
class Text;

/// Turns the UI shown on the engine's screen into quads for a drawing backend, and keeps the
/// rendered texts between frames.
///
/// Quads come in the order the pointer router stacks elements, so what is drawn on top is what
/// takes a tap: by the sort order of their canvas, and within one order depth first over the
/// loaded scenes (the active scene before the persistent one), parents under their children.
/// Only objects active in the hierarchy under an enabled canvas draw, through their enabled
/// images and texts. An element with no area, nothing visible (empty text, zero fill, zero
/// alpha) or no RectTransform gives no quad. The element the focus ring is on (FocusRing) gets
/// the ring's quads over everything else of its canvas's sort order.
class UiDrawList {
public:
    /// Throws std::runtime_error naming the path when the font cannot be opened.
    explicit UiDrawList(std::filesystem::path fontFile = FontCache::kDefaultFontFile);

    /// The quads of this frame, for the screen size the engine reports; valid until the next
    /// build. The lists are kept between frames, so building allocates nothing once they have
    /// grown.
    const std::vector<UiQuad>& build(const engine::Engine& engine);

    TextRasterizer& texts() { return texts_; }

private:
    struct Layered {
        int sortOrder;
        UiQuad quad;
    };

    void visit(const engine::SceneObject& object, const Canvas* canvas, std::vector<Layered>& out);
    static void addImage(const Image& image, int sortOrder, std::vector<Layered>& out);
    void addText(const Text& text, const Canvas& canvas, std::vector<Layered>& out);
    static void addRing(const engine::SceneObject& object, const Canvas& canvas,
                        std::vector<Layered>& out);

    TextRasterizer texts_;
    std::vector<Layered> layered_;
    std::vector<UiQuad> quads_;
    std::vector<std::size_t> order_;
    /// The element the focus ring is on in the frame being built, and its canvas once seen
    /// drawn.
    const engine::SceneObject* focused_ = nullptr;
    const Canvas* focusedCanvas_ = nullptr;
};

}  // namespace ui
