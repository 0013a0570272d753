#pragma once

#include <coroutine>
#include <memory>
#include <string>
#include <utility>

#include "Sequence.h"

namespace engine {

/// Progress of an asynchronous scene load: 0 in the frame it was requested, 0.9 in the next,
/// done (1) once the scene has switched at the end of that frame. A load that cannot switch (no
/// such scene, bad content, no scene at that build index) fails instead, and a failed load is
/// over too: whatever awaits it resumes. Awaitable in a sequence.
class AsyncLoad {
public:
    struct State {
        float progress = 0.0f;
        bool done = false;
        bool failed = false;
        std::string failure;  ///< one line: why it failed
    };

    AsyncLoad() : state_(std::make_shared<State>()) {}

    float progress() const { return state_->progress; }
    bool isDone() const { return state_->done; }
    bool isFailed() const { return state_->failed; }
    /// Done or failed: nothing more will happen to this load.
    bool isOver() const { return state_->done || state_->failed; }
    const std::string& failure() const { return state_->failure; }

    bool await_ready() const noexcept { return isOver(); }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
        auto state = state_;
        SequenceAwaiter{}.suspendOn(h, {SequenceWait::Kind::Condition, 0.0, 0,
                                        [state] { return state->done || state->failed; }});
    }
    void await_resume() const noexcept {}

private:
    friend class Engine;
    void fail(std::string why) const {
        state_->failed = true;
        state_->failure = std::move(why);
    }

    std::shared_ptr<State> state_;
};

}  // namespace engine
