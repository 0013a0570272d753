/*
 * Drives all transfers from one loop on its own thread: adopt what was queued, let curl move data,
 * finish what is done, then wait for activity. Other threads reach it through `queued_` and
 * `stopping_`, set under the mutex and followed by a wakeup. Ownership passes from `queued_` to
 * `active_`, and a Transfer is destroyed once delivered or dropped.
 */
#include "Worker.h"

#include <utility>

namespace net {

namespace {

/// Upper bound of one wait while idle; `add` and stopping wake the thread at once.
constexpr int kIdleWaitMs = 1000;

}  // namespace

// `thread_` is declared last, so the members `run` uses are built before it starts.
Worker::Worker() : multi_(curl_multi_init()), thread_([this] { run(); }) {}

Worker::~Worker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    // These were not adopted, so they go without a result; after the join no lock is needed.
    queued_.clear();
    curl_multi_cleanup(multi_);
}

void Worker::add(std::unique_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
}

void Worker::run() {
    while (adoptQueued()) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        finishDone();
        // A wakeup sent before this call still ends it at once, so a transfer queued during the
        // pass does not wait.
        curl_multi_poll(multi_, nullptr, 0, kIdleWaitMs, nullptr);
    }
    dropActive();
}

bool Worker::adoptQueued() {
    std::vector<std::unique_ptr<Transfer>> adopted;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        adopted.swap(queued_);
    }
    for (auto& transfer : adopted) {
        CURL* easy = transfer->handle();
        if (!easy || curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            transfer->deliver(CURLE_FAILED_INIT);
            continue;
        }
        active_.emplace(easy, std::move(transfer));
    }
    return true;
}

void Worker::finishDone() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Copied first: removing the handle invalidates the message.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        // Must come before the erase below, which destroys the Transfer and cleans up this handle.
        curl_multi_remove_handle(multi_, easy);
        auto found = active_.find(easy);
        if (found == active_.end()) continue;
        found->second->deliver(code);
        active_.erase(found);
    }
}

void Worker::dropActive() {
    for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
    active_.clear();
}

}  // namespace net
