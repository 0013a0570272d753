#include "render/Environments.h"

#include <algorithm>
#include <ranges>

#include "render/Environment.h"

namespace render {

void Environments::add(Environment& environment) {
    environments_.emplace_back(environment);
}

const Environment* Environments::current() {
    std::erase_if(environments_, [](const engine::Ref<Environment>& e) { return e == nullptr; });
    for (const engine::Ref<Environment>& ref : std::views::reverse(environments_))
        if (ref->isActiveAndEnabled()) return ref.get();
    return nullptr;
}

}  // namespace render
