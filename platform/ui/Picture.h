#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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

    struct Size {
        int width = 0;
        int height = 0;
        /// What decoding it takes: width x height x 4 bytes.
        std::size_t bytes() const;
    };

    /// The size a PNG or JPEG claims in its header, read without decoding any pixel; none (and
    /// the reason in `why`) when the bytes hold neither or the header is damaged.
    static std::optional<Size> measure(std::span<const std::byte> bytes,
                                       std::string* why = nullptr);
    /// The picture in `bytes` (PNG or JPEG), or none when they hold neither, are damaged or
    /// truncated, or the picture exceeds the limits (a side above `maxSide` among them); `why`
    /// then receives the reason. The size is checked from the header before decoding.
    static std::shared_ptr<Picture> decode(std::span<const std::byte> bytes,
                                           std::string* why = nullptr, int maxSide = kMaxSide);
    /// The picture in a file; throws engine::AssetError with the reason.
    static std::shared_ptr<Picture> load(const std::filesystem::path& file);
    /// Pixels made elsewhere (rendered text): `rgba` holds width x height x 4 bytes, rows from
    /// the bottom.
    static std::shared_ptr<Picture> fromPixels(int width, int height,
                                               std::vector<std::uint8_t> rgba);
    /// The picture itself when it fits in `bounds`, else a copy scaled down to fit, keeping its
    /// shape (each side at least 1 pixel): memory for what is drawn, not for what was sent.
    static std::shared_ptr<Picture> fitWithin(std::shared_ptr<Picture> picture, Size bounds);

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
