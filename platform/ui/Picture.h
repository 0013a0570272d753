#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Asset.h"

namespace ui {

/// A decoded PNG or JPEG picture: 8-bit RGBA pixels, rows from the bottom (the screen's and a
/// texture's order), so pixel (x, y) counts from the bottom-left corner.
class Picture : public engine::Asset {
    struct Token {};

public:
    /// Larger pictures are refused before decoding: a small file can claim a huge size, and
    /// decoding it would allocate width x height x 4 bytes.
    static constexpr int kMaxSide = 8192;
    static constexpr std::int64_t kMaxPixels = std::int64_t{4096} * 4096;
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;

    /// The picture in `bytes` (PNG or JPEG), or none when they hold neither, are damaged or
    /// truncated, or the picture exceeds the limits (a side above `maxSide` among them); `why`
    /// then receives the reason.
    static std::shared_ptr<Picture> decode(std::span<const std::byte> bytes,
                                           std::string* why = nullptr, int maxSide = kMaxSide);
    /// The picture in a file; throws engine::AssetError with the reason.
    static std::shared_ptr<Picture> load(const std::filesystem::path& file);
    /// Pixels made elsewhere (rendered text): `rgba` holds width x height x 4 bytes, rows from
    /// the bottom.
    static std::shared_ptr<Picture> fromPixels(int width, int height,
                                               std::vector<std::uint8_t> rgba);

    Picture(Token, int width, int height, std::vector<std::uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    /// width x height x 4 bytes: R, G, B, A of each pixel, rows from the bottom.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace ui
