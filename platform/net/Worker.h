#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "net/Transfer.h"

namespace net {

/// The thread that runs every transfer at once on one curl multi handle. Stopping wakes it at
/// once, whatever its transfers are waiting for.
class Worker {
public:
    Worker();
    /// Abandons the running transfers (their results are never posted) and joins the thread.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    /// Any thread.
    void add(std::unique_ptr<Transfer> transfer);

private:
    void run();
    /// Moves what `add` queued into the multi handle; false once stopping.
    bool adoptQueued();
    void finishDone();
    void dropActive();

    CURLM* multi_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> queued_;      ///< guarded by mutex_
    bool stopping_ = false;                              ///< guarded by mutex_
    std::map<CURL*, std::unique_ptr<Transfer>> active_;  ///< worker thread only
    std::thread thread_;
};

}  // namespace net
