#pragma once

#include "Engine.h"
#include "Ref.h"

namespace engine {

/// How a component that others reach through a static reference claims it.
enum class RegistrationPolicy {
    /// The first one stays; a later one destroys its own object (a service that lives on).
    KeepFirstDestroyNewcomer,
    /// The first one stays while it lives; a later one is ignored until then.
    KeepFirstWhileLive,
    /// The most recently created one wins.
    LastCreatedWins,
};

/// Stores `self` in `slot` according to `policy`; returns whether it was taken. A newcomer
/// refused under KeepFirstDestroyNewcomer has its object destroyed.
template <class T>
bool registerInstance(Ref<T>& slot, T& self, RegistrationPolicy policy) {
    const bool taken = slot == nullptr || slot == &self;
    if (policy == RegistrationPolicy::LastCreatedWins || taken) {
        slot = &self;
        return true;
    }
    if (policy == RegistrationPolicy::KeepFirstDestroyNewcomer)
        self.engine().destroy(self.object());
    return false;
}

/// The component in `slot`; when it is none (never set, or destroyed with its scene), the
/// first-created component of that type active in the loaded scenes, which is then stored.
template <class T>
T* lookupInstance(Ref<T>& slot) {
    if (T* live = slot.get()) return live;
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    slot = engine->findComponent<T>();
    return slot.get();
}

}  // namespace engine
