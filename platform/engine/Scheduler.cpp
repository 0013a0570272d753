/*
 * Holds delayed calls in one list and runs those whose time has come. Cancelling and running only
 * mark an entry done; runDue sweeps marked entries out before and after its pass.
 */
#include "Scheduler.h"

#include <algorithm>

#include "Time.h"

namespace engine {

void Scheduler::schedule(HandleId owner, std::string name, double due, std::uint64_t frame,
                         std::function<void()> call) {
    entries_.push_back({owner, std::move(name), due, nextOrder_++, frame, std::move(call), false});
}

void Scheduler::cancel(HandleId owner, std::string_view name) {
    for (Entry& e : entries_)
        if (e.owner == owner && e.name == name) e.done = true;
}

bool Scheduler::isPending(HandleId owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.done && e.owner == owner && e.name == name &&
               HandleTable::instance().alive(owner);
    });
}

void Scheduler::runDue(std::uint64_t frame, double gameTime) {
    const HandleTable& handles = HandleTable::instance();
    std::erase_if(entries_, [&](const Entry& e) { return e.done || !handles.alive(e.owner); });
    std::vector<std::pair<double, std::uint64_t>> due;
    for (const Entry& e : entries_)
        if (e.frame < frame && isReached(gameTime, e.due)) due.emplace_back(e.due, e.order);
    if (due.empty()) return;
    // Pairs compare by due time, then by order: (1.0, 7) runs before (2.0, 3), and (1.0, 3) before
    // both.
    std::sort(due.begin(), due.end());

    // Entries stay in place while calls run, so a call can cancel a later due one; calls
    // scheduled meanwhile belong to this frame and are not due in this pass.
    for (const auto& [dueTime, order] : due) {
        // Looked up by order number every time, as an earlier call may have scheduled more and so
        // moved the list's storage.
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [wanted = order](const Entry& e) { return e.order == wanted; });
        if (it == entries_.end() || it->done || !handles.alive(it->owner)) continue;
        it->done = true;
        // Moved out of the entry because the call may grow entries_, which would relocate the
        // function while it runs.
        std::function<void()> call = std::move(it->call);
        call();
    }
    std::erase_if(entries_, [](const Entry& e) { return e.done; });
}

}  // namespace engine
