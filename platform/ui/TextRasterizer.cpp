/*
 * Answers a request for a rendered text from the cache, or renders it, shrinks it if it overflows
 * its room, and stores the result under the size asked for, not the size it ended up at. A
 * repeated request thus skips the search as well as the rendering.
 */
#include "ui/TextRasterizer.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "ui/Picture.h"

namespace ui {

// Mixes in the same five fields that Key's equality compares, so equal keys hash alike.
std::size_t TextRasterizer::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::string>{}(key.text);
    hash = hash * 31 + std::hash<int>{}(key.pixelSize);
    hash = hash * 31 + static_cast<std::size_t>(key.align);
    hash = hash * 31 + std::hash<int>{}(key.maxWidth);
    return hash * 31 + std::hash<int>{}(key.maxHeight);
}

TextRasterizer::TextRasterizer(std::filesystem::path fontFile) : fonts_(std::move(fontFile)) {}

std::shared_ptr<const Picture> TextRasterizer::rasterize(const std::string& text, int pixelSize,
                                                         LineAlign align, int maxWidth,
                                                         int maxHeight) {
    // Negative limits become 0, so they share one entry with "no limit".
    Key key{text, pixelSize, align, std::max(maxWidth, 0), std::max(maxHeight, 0)};
    if (const auto* cached = pictures_.find(key)) return *cached;
    std::shared_ptr<const Picture> picture = fitted(key);
    return pictures_.insert(std::move(key), std::move(picture));
}

std::shared_ptr<const Picture> TextRasterizer::fitted(const Key& key) {
    std::shared_ptr<const Picture> whole =
        fonts_.render(key.text, key.pixelSize, key.align, key.maxWidth);
    if (!whole || fits(*whole, key) || key.pixelSize <= kMinPixelSize) return whole;
    // The largest size that fits: a smaller text takes less room, line breaks aside.
    std::shared_ptr<const Picture> best;
    // Halves the range of sizes each time: from 24 with 15 the largest that fits, it tries 14, 19,
    // 16 and 15.
    int low = kMinPixelSize;
    int high = key.pixelSize - 1;
    while (low <= high) {
        const int size = low + (high - low) / 2;
        std::shared_ptr<const Picture> picture =
            fonts_.render(key.text, size, key.align, key.maxWidth);
        if (picture && fits(*picture, key)) {
            best = std::move(picture);
            low = size + 1;
        } else {
            high = size - 1;
        }
    }
    if (best) return best;
    // Nothing fitted, so the text overflows at the smallest size.
    return fonts_.render(key.text, kMinPixelSize, key.align, key.maxWidth);
}

bool TextRasterizer::fits(const Picture& picture, const Key& key) {
    const bool wide = key.maxWidth > 0 && picture.width() > key.maxWidth;
    const bool tall = key.maxHeight > 0 && picture.height() > key.maxHeight;
    return !wide && !tall;
}

}  // namespace ui
