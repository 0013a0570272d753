#pragma once

#include <coroutine>
#include <memory>

#include "Sequence.h"

namespace engine {

/// Progress of an asynchronous scene load: 0 in the frame it was requested, 0.9 in the next,
/// done (1) once the scene has switched at the end of that frame. Awaitable in a sequence.
class AsyncLoad {
public:
    struct State {
        float progress = 0.0f;
        bool done = false;
    };

    AsyncLoad() : state_(std::make_shared<State>()) {}

    float progress() const { return state_->progress; }
    bool isDone() const { return state_->done; }

    bool await_ready() const noexcept { return state_->done; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
        auto state = state_;
        SequenceAwaiter{}.suspendOn(
            h, {SequenceWait::Kind::Condition, 0.0, 0, [state] { return state->done; }});
    }
    void await_resume() const noexcept {}

private:
    friend class Engine;
    std::shared_ptr<State> state_;
};

}  // namespace engine
