#pragma once

#include <vector>

namespace app {

/// The cars a player has by the time level `level` is reached, in order: reaching it means the
/// levels up to it are unlocked, and the garage lets car k (garage index k - 1) out once the
/// levels up to (k - 1) x lvlSelection::kUnlockStep are. Car 1 is free from the start.
std::vector<int> unlockedCars(int level);

}  // namespace app
