#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "HandleTable.h"

namespace engine {

class SequenceRunner;

/// What a suspended sequence waits for.
struct SequenceWait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, Condition };
    Kind kind = Kind::None;
    double due = 0.0;                 ///< seconds on the game or real clock
    std::uint64_t begunFrame = 0;     ///< a wait never resumes in the frame it began
    std::function<bool()> condition;  ///< for Condition
};

/// Shared state of one started sequence and the child sequences it awaits.
struct SequenceTask {
    HandleId owner;
    SequenceRunner* runner = nullptr;
    std::coroutine_handle<> root;  ///< owned: destroying it destroys every awaited child
    std::coroutine_handle<> leaf;  ///< the innermost suspended sequence
    SequenceWait wait;
    bool finished = false;
};

/// A timed sequence: a C++20 coroutine owned by a component. Calling a sequence function does
/// not run it; `Component::start` runs its body at once up to its first wait. Inside a sequence,
/// `co_await` one of the waits below, or another sequence (it starts at once and the parent
/// resumes in the step in which it ends).
class [[nodiscard]] Sequence {
public:
    struct promise_type {
        SequenceTask* task = nullptr;
        std::coroutine_handle<> continuation;

        Sequence get_return_object() {
            return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(
                    std::coroutine_handle<promise_type> done) noexcept {
                    promise_type& p = done.promise();
                    if (p.continuation) return p.continuation;
                    if (p.task) p.task->finished = true;
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception() { throw; }
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a child sequence from inside a sequence.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
        handle_.promise().task = parent.promise().task;
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() const noexcept {}

private:
    friend class SequenceRunner;
    explicit Sequence(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    std::coroutine_handle<promise_type> handle_;
};

/// Base of the waits: records what the awaiting sequence waits for on its task.
struct SequenceAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    void suspendOn(std::coroutine_handle<Sequence::promise_type> h, SequenceWait wait) const;
};

struct WaitSeconds : SequenceAwaiter {
    double seconds;
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
};
struct WaitRealSeconds : SequenceAwaiter {
    double seconds;
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
};
struct WaitNextFrame : SequenceAwaiter {
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
};
struct WaitUntil : SequenceAwaiter {
    std::function<bool()> condition;
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
};

/// Waits `s` seconds of game time (affected by the time scale).
inline WaitSeconds seconds(double s) {
    return WaitSeconds{{}, s};
}
/// Waits `s` seconds of real time (unaffected by the time scale).
inline WaitRealSeconds realSeconds(double s) {
    return WaitRealSeconds{{}, s};
}
/// Resumes in the next frame.
inline WaitNextFrame nextFrame() {
    return WaitNextFrame{};
}
/// Resumes in the first later frame in which `condition` holds.
inline WaitUntil until(std::function<bool()> condition) {
    return WaitUntil{{}, std::move(condition)};
}

/// A result that arrives later (a download, an ad callback), set on the main thread. Awaiting it
/// resumes the sequence in the first frame after the result was set, and yields the result.
template <class T>
class Completion {
public:
    struct State {
        bool done = false;
        T value{};
    };

    Completion() : state_(std::make_shared<State>()) {}

    void complete(T value) {
        state_->value = std::move(value);
        state_->done = true;
    }
    bool done() const { return state_->done; }
    const T& value() const { return state_->value; }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
        auto state = state_;
        SequenceAwaiter{}.suspendOn(
            h, {SequenceWait::Kind::Condition, 0.0, 0, [state] { return state->done; }});
    }
    T await_resume() const { return state_->value; }

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
