#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <curl/curl.h>

#include "engine/Dispatcher.h"
#include "net/HttpClient.h"

namespace net {

/// One GET: its curl handle, the body received so far and where the result goes. Made on the
/// main thread (taking the dispatcher work token there), then run and finished on the worker.
class Transfer {
public:
    Transfer(const std::string& url, const Options& options, HttpClient::Callback onDone,
             engine::Dispatcher& dispatcher);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* handle() const { return easy_; }
    /// Posts the response for curl's result to the main thread, then releases the work token.
    void deliver(CURLcode code);

private:
    static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self);
    Response respond(CURLcode code);

    CURL* easy_;
    std::string body_;
    std::size_t bodyLimit_;
    bool overLimit_ = false;
    char errorText_[CURL_ERROR_SIZE] = {};
    HttpClient::Callback onDone_;
    engine::Dispatcher& dispatcher_;
    std::unique_ptr<engine::Dispatcher::Work> work_;
};

}  // namespace net
