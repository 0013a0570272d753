#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/EngineService.h"
#include "engine/Sequence.h"
#include "net/Options.h"
#include "net/Response.h"

namespace engine {
class Dispatcher;
class Engine;
}  // namespace engine

namespace net {

class Worker;

/// HTTP and HTTPS GET, reached as `engine.service<net::HttpClient>()`. Transfers run on a worker
/// thread; each result reaches the main thread through the engine's dispatcher in the input step
/// of the frame after the transfer ended. A request holds a dispatcher work token until its
/// result is posted, so a headless run that waits for idle sees it land on a fixed frame.
/// Redirects are followed (to http and https only); TLS peers are verified. Main thread only.
class HttpClient final : public engine::EngineService {
public:
    using Callback = std::function<void(Response)>;

    explicit HttpClient(engine::Engine& engine);
    /// Cancels the transfers still running and joins the worker; their callbacks never run.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// For a timed sequence: `net::Response r = co_await client.get(url);`.
    engine::Completion<Response> get(std::string url, Options options = {});
    /// `onDone` runs on the main thread. A URL that is not http or https is refused without any
    /// network or file access, and reported the same way in the next frame.
    void get(std::string url, Options options, Callback onDone);

    /// True when `url` names an http or https resource.
    static bool allowsUrl(const std::string& url);

    /// Every later request ends after `seconds` of wall-clock time, whatever its options say
    /// (the command line's --http-timeout). Not above 0 or not finite: ignored.
    void overrideTotalTimeout(double seconds);

private:
    engine::Dispatcher& dispatcher_;
    std::optional<double> totalTimeout_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace net
