#pragma once

#include <string>

namespace net {

/// The outcome of one GET.
struct Response {
    enum Kind {
        TransportError,  ///< no usable answer: refused URL, network failure, timeout, body too big
        HttpError,       ///< the server answered with a status of 400 or more
        Ok,
    };

    Kind kind = TransportError;
    long status = 0;    ///< the last HTTP status after redirects; 0 when none arrived
    std::string body;   ///< bytes as received (text or binary)
    std::string error;  ///< why it failed; empty when Ok

    bool ok() const { return kind == Ok; }
};

}  // namespace net
