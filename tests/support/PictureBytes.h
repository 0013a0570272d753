#pragma once

// Pictures made in the test, as the bytes a server would send.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

namespace testing_support {

using Bytes = std::vector<std::byte>;

/// RGBA pixels, rows from the top as a file stores them.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// A picture of one colour.
inline Pixels filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::uint8_t a = 255) {
    Pixels p{width, height, {}};
    for (int i = 0; i < width * height; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, a});
    return p;
}

inline Bytes pngOf(const Pixels& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, p.rgba.data(), 0, nullptr);
    Bytes bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, p.rgba.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

/// Full-resolution colour (no subsampling), so a field of one colour comes back close to it.
inline Bytes jpegOf(const Pixels& p, int quality = 95) {
    tjhandle encoder = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(encoder, p.rgba.data(), p.width, 0, p.height, TJPF_RGBA, &out, &size, TJSAMP_444,
                quality, 0);
    Bytes bytes(reinterpret_cast<const std::byte*>(out),
                reinterpret_cast<const std::byte*>(out) + size);
    tjFree(out);
    tjDestroy(encoder);
    return bytes;
}

/// A chunk of a PNG file: its length, type, data and checksum.
inline void appendChunk(std::vector<std::uint8_t>& file, const char* type,
                        const std::vector<std::uint8_t>& data) {
    const auto append32 = [&file](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    };
    append32(static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    file.insert(file.end(), typed.begin(), typed.end());
    append32(static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

/// A PNG whose valid header claims `width` x `height` pixels, followed by an empty data chunk
/// and nothing else: a small file that promises a huge picture.
inline Bytes pngHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", {});
    Bytes bytes;
    for (std::uint8_t b : file) bytes.push_back(static_cast<std::byte>(b));
    return bytes;
}

inline std::string textOf(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace testing_support
