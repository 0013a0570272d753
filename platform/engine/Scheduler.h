#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "HandleTable.h"

namespace engine {

/// Calls of a component's named method after a delay in game time. Due calls run by due time,
/// then in the order they were scheduled; a call never runs in the frame it was scheduled.
class Scheduler {
public:
    void schedule(HandleId owner, std::string name, double due, std::uint64_t frame,
                  std::function<void()> call);
    void cancel(HandleId owner, std::string_view name);
    bool isPending(HandleId owner, std::string_view name) const;

    /// Runs the calls due at `gameTime` that were scheduled before `frame`.
    void runDue(std::uint64_t frame, double gameTime);

private:
    struct Entry {
        HandleId owner;
        std::string name;
        double due = 0.0;
        std::uint64_t order = 0;
        std::uint64_t frame = 0;
        std::function<void()> call;
        bool done = false;
    };

    std::vector<Entry> entries_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
