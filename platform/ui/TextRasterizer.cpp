#include "ui/TextRasterizer.h"

#include <functional>
#include <utility>

#include "ui/Picture.h"

namespace ui {

std::size_t TextRasterizer::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::string>{}(key.text);
    hash = hash * 31 + std::hash<int>{}(key.pixelSize);
    return hash * 31 + static_cast<std::size_t>(key.align);
}

TextRasterizer::TextRasterizer(std::filesystem::path fontFile) : fonts_(std::move(fontFile)) {}

std::shared_ptr<const Picture> TextRasterizer::rasterize(const std::string& text, int pixelSize,
                                                         LineAlign align) {
    // A single line looks the same under every alignment: one entry serves them all.
    if (text.find('\n') == std::string::npos) align = LineAlign::Left;
    Key key{text, pixelSize, align};
    if (const auto* cached = pictures_.find(key)) return *cached;
    std::shared_ptr<const Picture> picture = fonts_.render(text, pixelSize, align);
    return pictures_.insert(key, std::move(picture));
}

}  // namespace ui
