#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "ui/FontCache.h"
#include "ui/LruCache.h"

namespace ui {

class Picture;

/// Texts rendered to pictures, each kept for reuse until enough other texts have been rendered
/// since it was last asked for: a timer whose text changes every second reuses its memory
/// instead of piling up pictures. Main thread only.
class TextRasterizer {
public:
    /// Well above what one screen shows (the level map alone numbers 180 buttons), so drawing a
    /// frame never evicts a text the same frame still needs.
    static constexpr std::size_t kMaxCachedTexts = 512;

    /// Throws std::runtime_error naming the path when the font cannot be opened.
    explicit TextRasterizer(std::filesystem::path fontFile = FontCache::kDefaultFontFile);

    /// The smallest size a text is shrunk to; one that does not fit even so is drawn at it.
    static constexpr int kMinPixelSize = 6;

    /// `text` in white at `pixelSize` pixels (see FontCache::render), within a room of
    /// `maxWidth` x `maxHeight` pixels (0: no limit that way): lines wrap at the width, and a
    /// text that still does not fit is rendered at the largest smaller size that does. Asking
    /// again for the same text, size, alignment and room gives the same picture while it is
    /// cached.
    std::shared_ptr<const Picture> rasterize(const std::string& text, int pixelSize,
                                             LineAlign align, int maxWidth = 0, int maxHeight = 0);

    std::size_t cachedTexts() const { return pictures_.size(); }
    FontCache& fonts() { return fonts_; }

private:
    struct Key {
        std::string text;
        int pixelSize;
        LineAlign align;
        int maxWidth;
        int maxHeight;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    /// Renders `key`'s text at the largest size up to its own that fits its room.
    std::shared_ptr<const Picture> fitted(const Key& key);
    static bool fits(const Picture& picture, const Key& key);

    FontCache fonts_;
    LruCache<Key, std::shared_ptr<const Picture>, KeyHash> pictures_{kMaxCachedTexts};
};

}  // namespace ui
