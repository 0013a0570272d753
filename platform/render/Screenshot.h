#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace render {

/// The current framebuffer's `width` x `height` pixels from its bottom-left corner, as drawn
/// so far (call it before the swap): RGBA, rows from the bottom as in ui::Picture. Alpha is
/// 255: a screen shows no transparency, whatever blending left in the alpha channel.
std::vector<std::uint8_t> readPixels(int width, int height);

/// Writes RGBA pixels with rows from the bottom as a PNG file (whose rows run from the top).
/// False when `rgba` does not hold width x height pixels or the file cannot be written.
bool writePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, int width,
              int height);

/// readPixels written by writePng.
bool writeScreenshot(const std::filesystem::path& file, int width, int height);

}  // namespace render
