/*
 * Carries work from other threads to the main thread through one mutex-guarded queue, and counts
 * running background jobs so that a waiter can sleep until the count is zero.
 */
#include "Dispatcher.h"

#include "Engine.h"

namespace engine {

Dispatcher::Work::Work(Dispatcher& dispatcher) : dispatcher_(dispatcher) {
    std::lock_guard lock(dispatcher_.mutex_);
    ++dispatcher_.busy_;
}

Dispatcher::Work::~Work() {
    {
        std::lock_guard lock(dispatcher_.mutex_);
        --dispatcher_.busy_;
    }
    dispatcher_.idle_.notify_all();
}

void Dispatcher::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(work));
}

void Dispatcher::runPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // The swap empties the queue under the lock and the work runs outside it, so work may
        // itself post; that lands in the next batch.
        batch.swap(posted_);
    }
    for (auto& work : batch) work();
}

void Dispatcher::waitForIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return busy_ == 0; });
}

void postToMainThread(std::function<void()> work) {
    // With no current engine the work is dropped.
    if (Engine* engine = Engine::current()) engine->dispatcher().post(std::move(work));
}

}  // namespace engine
