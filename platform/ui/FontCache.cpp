#include "ui/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ui/LruCache.h"
#include "ui/Picture.h"

namespace ui {

namespace {

/// One of SDL_ttf's initialisation counts: the library counts TTF_Init calls and shuts down at
/// the matching TTF_Quit, so holders nest.
class TtfSession {
public:
    TtfSession() {
        if (TTF_Init() != 0)
            throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    }
    ~TtfSession() { TTF_Quit(); }
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;
};

struct CloseFont {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontHandle = std::unique_ptr<TTF_Font, CloseFont>;

struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

/// The size the constructor opens to prove the file is a font.
constexpr int kProbePixelSize = 24;

int wrappedAlignOf(LineAlign align) {
    switch (align) {
        case LineAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case LineAlign::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case LineAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

/// SDL_ttf hands back ARGB8888 rows from the top; a Picture holds RGBA bytes, rows from the
/// bottom.
std::shared_ptr<Picture> pictureOf(const SDL_Surface& surface) {
    if (surface.w <= 0 || surface.h <= 0) return nullptr;
    const auto rowBytes = static_cast<std::size_t>(surface.w) * 4;
    const auto height = static_cast<std::size_t>(surface.h);
    std::vector<std::uint8_t> rgba(rowBytes * height);
    if (SDL_ConvertPixels(surface.w, surface.h, surface.format->format, surface.pixels,
                          surface.pitch, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                          static_cast<int>(rowBytes)) != 0)
        return nullptr;
    for (std::size_t y = 0; y < height / 2; ++y) {
        auto top = rgba.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        auto bottom = rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * rowBytes);
        std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(rowBytes), bottom);
    }
    return Picture::fromPixels(surface.w, surface.h, std::move(rgba));
}

}  // namespace

struct FontCache::Fonts {
    // Declared first so it is released last: fonts must close while SDL_ttf is still up.
    TtfSession session;
    LruCache<int, FontHandle> bySize{kMaxOpenSizes};

    TTF_Font& at(const std::filesystem::path& file, int pixelSize) {
        if (FontHandle* open = bySize.find(pixelSize)) return **open;
        FontHandle font(TTF_OpenFont(file.c_str(), pixelSize));
        if (!font)
            throw std::runtime_error("cannot open font " + file.string() + " at " +
                                     std::to_string(pixelSize) + " px: " + TTF_GetError());
        return *bySize.insert(pixelSize, std::move(font));
    }
};

FontCache::FontCache(std::filesystem::path fontFile)
    : fontFile_(std::move(fontFile)), fonts_(std::make_unique<Fonts>()) {
    fonts_->at(fontFile_, kProbePixelSize);
}

FontCache::~FontCache() = default;

std::size_t FontCache::openSizes() const {
    return fonts_->bySize.size();
}

std::shared_ptr<Picture> FontCache::render(const std::string& text, int pixelSize, LineAlign align,
                                           int wrapWidth) {
    if (text.empty() || pixelSize < 1) return nullptr;
    TTF_Font& font = fonts_->at(fontFile_, pixelSize);
    TTF_SetFontWrappedAlign(&font, wrappedAlignOf(align));
    const SDL_Color white{255, 255, 255, 255};
    // A wrap length of 0 breaks lines at "\n" only.
    const auto wrapLength = static_cast<Uint32>(std::max(wrapWidth, 0));
    const std::unique_ptr<SDL_Surface, FreeSurface> surface(
        TTF_RenderUTF8_Blended_Wrapped(&font, text.c_str(), white, wrapLength));
    if (!surface) return nullptr;
    return pictureOf(*surface);
}

}  // namespace ui
