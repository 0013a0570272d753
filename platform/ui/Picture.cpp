#include "ui/Picture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <fstream>

#include <stb_image.h>

namespace ui {

namespace {

using Bytes = std::span<const std::byte>;

bool startsWith(Bytes bytes, std::span<const unsigned char> magic) {
    if (bytes.size() < magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](unsigned char m, std::byte b) { return std::byte{m} == b; });
}

/// Only PNG and JPEG reach the decoder: it also reads several rarer formats whose decoders see
/// less use, and downloaded bytes are untrusted.
bool isPngOrJpeg(Bytes bytes) {
    static constexpr std::array<unsigned char, 8> kPng{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr std::array<unsigned char, 3> kJpeg{0xFF, 0xD8, 0xFF};
    return startsWith(bytes, kPng) || startsWith(bytes, kJpeg);
}

std::shared_ptr<Picture> refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return nullptr;
}

/// Turns rows from the top (as decoded) into rows from the bottom.
std::vector<std::uint8_t> flipRows(const unsigned char* top, int width, int height) {
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const unsigned char* source = top + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::copy_n(
            source, rowBytes,
            rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes));
    }
    return rows;
}

}  // namespace

Picture::Picture(Token, int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {}

std::shared_ptr<Picture> Picture::decode(Bytes bytes, std::string* why, int maxSide) {
    if (!isPngOrJpeg(bytes)) return refuse(why, "not a PNG or JPEG picture");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return refuse(why, "too many bytes");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels))
        return refuse(why, std::string("bad picture header: ") + stbi_failure_reason());
    if (width <= 0 || height <= 0 || width > std::min(maxSide, kMaxSide) ||
        height > std::min(maxSide, kMaxSide) || std::int64_t{width} * height > kMaxPixels)
        return refuse(why, "picture too large: " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels");
    stbi_uc* decoded = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!decoded) return refuse(why, std::string("cannot decode: ") + stbi_failure_reason());
    std::vector<std::uint8_t> rows = flipRows(decoded, width, height);
    stbi_image_free(decoded);
    return std::make_shared<Picture>(Token{}, width, height, std::move(rows));
}

std::shared_ptr<Picture> Picture::fromPixels(int width, int height,
                                             std::vector<std::uint8_t> rgba) {
    return std::make_shared<Picture>(Token{}, width, height, std::move(rgba));
}

std::shared_ptr<Picture> Picture::load(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) throw engine::AssetError("cannot read " + file.string() + ": " + error.message());
    if (size > kMaxFileBytes) throw engine::AssetError(file.string() + ": file too large");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) throw engine::AssetError("cannot read " + file.string());
    std::string why;
    auto picture = decode(bytes, &why);
    if (!picture) throw engine::AssetError(file.string() + ": " + why);
    return picture;
}

}  // namespace ui
