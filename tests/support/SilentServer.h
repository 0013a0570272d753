/*
 * Holds a listening TCP socket open for the object's lifetime and builds URLs that point at it,
 * for tests of a client whose request gets no reply.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace testing_support {

/// Listens on a loopback port and never accepts: the kernel completes the connection, nobody
/// ever answers.
class SilentServer {
public:
    SilentServer() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        // sin_port stays zero, which makes bind choose a free port.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        // The order matters: getsockname overwrites address with the port that bind assigned.
        if (::bind(fd_, generic, length) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, generic, &length) != 0)
            ADD_FAILURE() << "cannot listen on loopback";
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int fd_;
    int port_ = 0;
};

}  // namespace testing_support
