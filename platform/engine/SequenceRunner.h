#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "HandleTable.h"
#include "Sequence.h"

namespace engine {

/// Keeps the started sequences and resumes those whose wait is over, in the order they were
/// started. A sequence whose owning component is gone is destroyed, never resumed.
class SequenceRunner {
public:
    SequenceRunner() = default;
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    /// Runs the body at once, inside the call, up to its first wait.
    void start(HandleId owner, Sequence sequence);

    /// Resumes every sequence whose wait is over; the clocks are those of the current frame.
    void resumeDue();

    void setClock(std::uint64_t frame, double gameTime, double realTime) {
        frame_ = frame;
        gameTime_ = gameTime;
        realTime_ = realTime;
    }
    std::uint64_t frame() const { return frame_; }
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }

    /// Sequences started and not yet ended (their owner may be gone until the next pass).
    std::size_t runningCount() const;

private:
    bool isDue(const SequenceWait& wait) const;
    static void destroy(SequenceTask& task);

    std::vector<std::unique_ptr<SequenceTask>> tasks_;
    std::uint64_t frame_ = 0;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
};

}  // namespace engine
