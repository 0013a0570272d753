#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace ui {

class Picture;

/// How the lines of a text of several lines line up with each other.
enum class LineAlign { Left, Center, Right };

/// One font file opened at the pixel sizes the UI asks for, a handful of sizes kept open (a
/// window being resized asks for a new size at every step), and text rendered with it.
/// SDL_ttf stays initialised while a cache is alive; caches may coexist. Main thread only.
class FontCache {
public:
    /// The CJK font of the system's fonts-wqy-microhei package.
    static constexpr const char* kDefaultFontFile =
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr std::size_t kMaxOpenSizes = 8;

    /// Opens the file at once, so a missing or unreadable font fails here: throws
    /// std::runtime_error naming the path.
    explicit FontCache(std::filesystem::path fontFile = kDefaultFontFile);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// `text` (UTF-8, "\n" starts a new line) in white at `pixelSize` pixels, covered pixels
    /// opaque and the rest transparent, so a quad's colour tints it; none when the text is empty,
    /// the size is below 1 or nothing renders. `wrapWidth` above 0 breaks lines that would be
    /// wider, at a space or, in a run without one (Chinese), between characters; a picture of
    /// several lines is then that wide. Throws std::runtime_error when the font cannot be opened
    /// at that size.
    std::shared_ptr<Picture> render(const std::string& text, int pixelSize, LineAlign align,
                                    int wrapWidth = 0);

    const std::filesystem::path& fontFile() const { return fontFile_; }
    std::size_t openSizes() const;

private:
    struct Fonts;

    std::filesystem::path fontFile_;
    std::unique_ptr<Fonts> fonts_;
};

}  // namespace ui
