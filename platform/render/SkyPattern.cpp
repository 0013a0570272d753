/*
 * Builds the sky texture in two stages. skyPattern() sums noise of several scales into a cloud
 * density and places stars by hashing texel indices, with no random state to keep. skyLayer()
 * turns that pattern and a look into premultiplied RGBA, and can run again for a new look without
 * making the noise anew. It relies on the byte order skyPattern() writes: density first, star
 * second.
 */
#include "render/SkyPattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace render {

namespace {

constexpr int kOctaves = 5;
/// Lattice cells across the texture at the coarsest scale; each finer one doubles them.
constexpr int kCoarsestCells = 4;
/// The share of texels that hold a star.
constexpr float kStarShare = 0.0035f;

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float unit(std::uint32_t h) {
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

/// Value noise with a period of `cells` lattice cells over the texture, so it tiles.
float valueNoise(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * static_cast<float>(cells);
    const float y = v * static_cast<float>(cells);
    const auto x0 = static_cast<int>(std::floor(x));
    const auto y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    // Smoothstep weights have zero slope at both ends, so the lattice cells show no creases where
    // they meet.
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const auto at = [&](int i, int j) {
        // The modulo blends the last cell back into the first: with 4 cells, u = 0.9 gives x0 = 3,
        // and its right neighbour 4 wraps to 0.
        return unit(hash(static_cast<std::uint32_t>((x0 + i) % cells),
                         static_cast<std::uint32_t>((y0 + j) % cells), seed));
    };
    const float bottom = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
    const float top = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
    return bottom + (top - bottom) * sy;
}

// The weights 0.5, 0.25 and so on down to 0.03125 sum to 0.96875. The octave serves as the seed,
// so each scale has lattice values of its own.
float clouds(float u, float v) {
    float sum = 0.0f;
    float weight = 0.5f;
    int cells = kCoarsestCells;
    for (int octave = 0; octave < kOctaves; ++octave) {
        sum += weight * valueNoise(u, v, cells, static_cast<std::uint32_t>(octave));
        weight *= 0.5f;
        cells *= 2;
    }
    return sum;
}

}  // namespace

std::vector<std::uint8_t> skyPattern(int size) {
    const auto count = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    std::vector<float> density(count);
    const auto side = static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            density[static_cast<std::size_t>(y * size + x)] =
                clouds(static_cast<float>(x) / side, static_cast<float>(y) / side);
    // Stretched over the full range, so a cloud cover of a half covers about half the sky.
    const auto [low, high] = std::minmax_element(density.begin(), density.end());
    // A flat pattern, such as that of size 1, has no spread; the floor avoids dividing by zero and
    // gives density 0.
    const float span = std::max(*high - *low, 1e-6f);
    std::vector<std::uint8_t> pixels(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i * 2] = static_cast<std::uint8_t>((density[i] - *low) / span * 255.0f + 0.5f);
        const std::uint32_t h = hash(static_cast<std::uint32_t>(i), 7u, 99u);
        const bool star = unit(h) < kStarShare;
        // unit() used the low 16 bits, so the top byte is free to pick a brightness from 120 to
        // 255: 200 gives 120 + 64 = 184.
        pixels[i * 2 + 1] = star ? static_cast<std::uint8_t>(120 + (h >> 24) % 136) : 0;
    }
    return pixels;
}

std::vector<std::uint8_t> skyLayer(const std::vector<std::uint8_t>& pattern,
                                   const SkyLayerLook& look) {
    // Cloud from 0.08 below 1 - cover, full 0.3 above that: no cover, no cloud at all.
    const float cover = std::clamp(look.cloudCover, 0.0f, 1.0f);
    // A cover of 0.5 starts cloud at density 0.42 and is full at 0.72. Without cover, the start of
    // 2 lies beyond the highest density, 1.
    const float start = cover > 0.0f ? 1.0f - cover - 0.08f : 2.0f;
    const float stars = std::clamp(look.stars, 0.0f, 1.0f);
    const std::array<float, 3> color{look.cloudColor.r, look.cloudColor.g, look.cloudColor.b};
    const std::size_t count = pattern.size() / 2;
    std::vector<std::uint8_t> texels(count * 4);
    const auto channel = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const float density = static_cast<float>(pattern[i * 2]) / 255.0f;
        const float star = static_cast<float>(pattern[i * 2 + 1]) / 255.0f * stars;
        const float cloud = std::clamp((density - start) / 0.3f, 0.0f, 1.0f);
        // At cover 0.5 the densest texel keeps 1 - 0.6 * 0.58 = 0.652 of the cloud's colour.
        const float underside = 1.0f - 0.6f * std::clamp(density - start, 0.0f, 1.0f);
        for (std::size_t c = 0; c < 3; ++c)
            texels[i * 4 + c] = channel(color[c] * underside * cloud + star * (1.0f - cloud));
        // Stars are left out of alpha, so their light adds to the sky behind them instead of
        // hiding it.
        texels[i * 4 + 3] = channel(cloud);
    }
    return texels;
}

}  // namespace render
