#pragma once

#include <cstdint>

namespace engine {

/// The engine's seeded generator (xoshiro256**, seeded through splitmix64). Its results are the
/// same on every standard library, so a seed replays a run exactly.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint64_t next();
    /// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);

private:
    std::uint64_t state_[4] = {};
};

}  // namespace engine
