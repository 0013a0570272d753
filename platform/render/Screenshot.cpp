/*
 * Reads the framebuffer back through OpenGL and saves it as PNG with stb_image_write. Pixels
 * travel between the functions as tightly packed RGBA bytes, and reading needs a current GL
 * context.
 */
#include "render/Screenshot.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

namespace render {

namespace {

// Widening before multiplying keeps large sizes from overflowing int.
std::size_t byteCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

std::vector<std::uint8_t> readPixels(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    std::vector<std::uint8_t> rgba(byteCount(width, height));
    // Rows must be packed without padding to fit the buffer: at alignment 8, a 3-pixel row of 12
    // bytes would take 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4) rgba[alpha] = 255;
    return rgba;
}

bool writePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, int width,
              int height) {
    if (width <= 0 || height <= 0 || rgba.size() != byteCount(width, height)) return false;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> topDown(rgba.size());
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        const auto from = rgba.begin() + static_cast<std::ptrdiff_t>(y * row);
        // Flips the rows: with height 3, row 0 goes to 2 and row 2 to 0.
        const std::size_t toRow = static_cast<std::size_t>(height) - 1 - y;
        std::copy(from, from + static_cast<std::ptrdiff_t>(row),
                  topDown.begin() + static_cast<std::ptrdiff_t>(toRow * row));
    }
    return stbi_write_png(file.string().c_str(), width, height, 4, topDown.data(),
                          static_cast<int>(row)) != 0;
}

bool writeScreenshot(const std::filesystem::path& file, int width, int height) {
    // A size of zero or less gives an empty buffer, which writePng refuses with false.
    return writePng(file, readPixels(width, height), width, height);
}

}  // namespace render
