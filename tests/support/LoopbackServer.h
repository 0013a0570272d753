#pragma once

#include <string>
#include <thread>

#include <httplib.h>

namespace testing_support {

/// A real HTTP server on 127.0.0.1 on a port of its own, serving on a thread of its own. Add
/// routes through `routes()`, then `start()`.
class LoopbackServer {
public:
    LoopbackServer() {
        // The client keeps connections open for reuse; one request each lets stop() return at
        // once instead of waiting out the server's keep-alive.
        server_.set_keep_alive_max_count(1);
    }
    ~LoopbackServer() {
        if (!listener_.joinable()) return;
        server_.stop();
        listener_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& routes() { return server_; }

    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        listener_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is a no-op until the accept loop runs, so the destructor needs it running.
        while (!server_.is_running()) std::this_thread::yield();
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread listener_;
};

}  // namespace testing_support
