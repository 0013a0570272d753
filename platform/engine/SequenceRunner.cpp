/*
 * Runs coroutines as timed tasks. A started body runs until it awaits something; the awaiter then
 * writes the wait and the innermost coroutine onto the shared task, and resumeDue continues from
 * that leaf once the wait is over. Waits are measured against the clock given by setClock, so it
 * has to be set for the frame before resumeDue is called.
 */
#include "SequenceRunner.h"

#include <algorithm>

#include "Time.h"

namespace engine {

void SequenceAwaiter::suspendOn(std::coroutine_handle<Sequence::promise_type> h,
                                SequenceWait wait) const {
    SequenceTask* task = h.promise().task;
    wait.begunFrame = task->runner->frame();
    task->leaf = h;
    task->wait = std::move(wait);
}

void WaitSeconds::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    const SequenceRunner& runner = *h.promise().task->runner;
    // The deadline is fixed here: seconds(2) awaited at game time 3 is due at 5.
    suspendOn(h, {SequenceWait::Kind::GameSeconds, runner.gameTime() + seconds, 0, {}});
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    const SequenceRunner& runner = *h.promise().task->runner;
    suspendOn(h, {SequenceWait::Kind::RealSeconds, runner.realTime() + seconds, 0, {}});
}

void WaitNextFrame::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    suspendOn(h, {SequenceWait::Kind::NextFrame, 0.0, 0, {}});
}

void WaitUntil::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    suspendOn(h, {SequenceWait::Kind::Condition, 0.0, 0, condition});
}

SequenceRunner::~SequenceRunner() {
    for (auto& task : tasks_) destroy(*task);
}

void SequenceRunner::destroy(SequenceTask& task) {
    // An awaited child Sequence lives in its parent's coroutine frame, so destroying the root
    // takes the children with it; leaf must not be destroyed separately.
    if (task.root) task.root.destroy();
    task.root = {};
    task.leaf = {};
    task.finished = true;
}

void SequenceRunner::start(HandleId owner, Sequence sequence) {
    // A refused sequence is freed by the parameter's own destructor, without its body having run.
    if (!sequence.valid() || !HandleTable::instance().alive(owner)) return;
    auto handle = sequence.release();
    auto task = std::make_unique<SequenceTask>();
    task->owner = owner;
    task->runner = this;
    task->root = handle;
    task->leaf = handle;
    handle.promise().task = task.get();
    SequenceTask& started = *task;
    // Stored before the body runs, as the body may start further sequences and grow the list; the
    // task itself is on the heap and does not move.
    tasks_.push_back(std::move(task));
    started.leaf.resume();
    if (started.finished) destroy(started);
}

bool SequenceRunner::isDue(const SequenceWait& wait) const {
    // Tested first, so a condition is not called in the frame its wait began.
    if (wait.begunFrame >= frame_) return false;
    switch (wait.kind) {
        case SequenceWait::Kind::GameSeconds:
            return isReached(gameTime_, wait.due);
        case SequenceWait::Kind::RealSeconds:
            return isReached(realTime_, wait.due);
        case SequenceWait::Kind::NextFrame:
            return true;
        case SequenceWait::Kind::Condition:
            return wait.condition();
        case SequenceWait::Kind::None:
            return false;
    }
    return false;
}

void SequenceRunner::resumeDue() {
    // Sequences started during this pass are appended and began their wait this frame, so they
    // are never resumed again in it.
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        SequenceTask& task = *tasks_[i];
        if (task.finished) continue;
        if (!HandleTable::instance().alive(task.owner)) {
            destroy(task);
            continue;
        }
        if (!isDue(task.wait)) continue;
        // Cleared before resuming, because the body may record its next wait during the call.
        task.wait = {};
        task.leaf.resume();
        if (task.finished) destroy(task);
    }
    std::erase_if(tasks_, [](const auto& task) { return task->finished; });
}

std::size_t SequenceRunner::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished; }));
}

}  // namespace engine
