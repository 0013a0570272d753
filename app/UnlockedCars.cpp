/*
 * Works out how many cars a level opens and lists their numbers from 1.
 */
#include "UnlockedCars.h"

#include <algorithm>

#include "game/menu/lvlSelection.h"

namespace app {

std::vector<int> unlockedCars(int level) {
    using game::lvlSelection;
    // Integer division adds a car per full step: were the step 5, level 12 would give 12 / 5 + 1 =
    // 3. The clamp bounds the result.
    const int count = std::clamp(level / lvlSelection::kUnlockStep + 1, 1, lvlSelection::kCars);
    std::vector<int> cars;
    for (int car = 1; car <= count; ++car) cars.push_back(car);
    return cars;
}

}  // namespace app
