#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// The one way for another thread to touch game state: posted work runs on the main thread in
/// the input step of the next frame. Background work announces itself with a `Work` token so a
/// headless run can wait for all of it before starting a frame.
class Dispatcher {
public:
    /// Held by a background job from its start until it has posted its result.
    class Work {
    public:
        explicit Work(Dispatcher& dispatcher);
        ~Work();
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;

    private:
        Dispatcher& dispatcher_;
    };

    void post(std::function<void()> work);
    /// Runs what was posted so far, in posting order (main thread).
    void runPosted();
    /// Blocks until no background job holds a `Work` token.
    void waitForIdle();

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<std::function<void()>> posted_;
    std::size_t busy_ = 0;
};

/// Posts to the running engine's dispatcher.
void postToMainThread(std::function<void()> work);

}  // namespace engine
