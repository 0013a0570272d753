#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace render {

/// The sky's texture, made in code: `size` x `size` texels of two channels (red, green), rows
/// from the bottom, tiling seamlessly. Red is cloud density (soft noise over several scales,
/// spread over the full 0 to 255); green is a field of stars (black, with a few bright texels).
/// The same size gives the same texels.
std::vector<std::uint8_t> skyPattern(int size);

/// What a look makes of the pattern's clouds and stars.
struct SkyLayerLook {
    /// The share of the sky under cloud, 0 to 1: cloud where the density passes 1 - cover.
    float cloudCover = 0.0f;
    /// Where the sun lights them; thick cloud is darker underneath, by up to 0.6.
    engine::Color cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// How bright the stars show where no cloud hides them, 0 to 1.
    float stars = 0.0f;
    friend bool operator==(const SkyLayerLook&, const SkyLayerLook&) = default;
};

/// The pattern (two channels a texel) as four a texel for `look`: red, green and blue the light
/// of the cloud and of the stars it leaves showing, premultiplied by the cloud's cover, which
/// is alpha; the sky shows through by 1 - alpha. Made once for a look, so the sky looks up one
/// texel per pixel and works out nothing more there.
std::vector<std::uint8_t> skyLayer(const std::vector<std::uint8_t>& pattern,
                                   const SkyLayerLook& look);

}  // namespace render
