#pragma once

#include <cstdint>
#include <vector>

namespace render {

/// The sky's texture, made in code: `size` x `size` texels of two channels (red, green), rows
/// from the bottom, tiling seamlessly. Red is cloud density (soft noise over several scales,
/// spread over the full 0 to 255); green is a field of stars (black, with a few bright texels).
/// The same size gives the same texels.
std::vector<std::uint8_t> skyPattern(int size);

}  // namespace render
