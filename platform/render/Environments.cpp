/*
 * Finds the environment in force by searching the registered ones from newest to oldest. Inactive
 * ones stay listed, so one switched on again ranks by its creation, not by when it was enabled.
 */
#include "render/Environments.h"

#include <algorithm>

#include "render/Environment.h"

namespace render {

void Environments::add(Environment& environment) {
    environments_.emplace_back(environment);
}

const Environment* Environments::current() {
    std::erase_if(environments_, [](const engine::Ref<Environment>& e) { return e == nullptr; });
    // The latest one that is on wins.
    const auto on =
        std::find_if(environments_.rbegin(), environments_.rend(),
                     [](const engine::Ref<Environment>& e) { return e->isActiveAndEnabled(); });
    return on == environments_.rend() ? nullptr : on->get();
}

}  // namespace render
