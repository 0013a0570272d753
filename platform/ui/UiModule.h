#pragma once

namespace engine {
class Engine;
}  // namespace engine

namespace ui {

/// Registers the UI component types ("Canvas", "RectTransform", "Image", "Text", "Button") and
/// the loaders of pictures and sprites (PNG and JPEG files under content/).
void installUi(engine::Engine& engine);

}  // namespace ui
