#pragma once

#include <cstddef>

namespace net {

/// Limits of one request; exceeding any of them ends it as a transport error.
struct Options {
    double connectTimeout = 5.0;      ///< wall-clock seconds to establish the connection
    double totalTimeout = 15.0;       ///< wall-clock seconds for the whole transfer
    std::size_t bodyLimit = 1 << 20;  ///< bytes; pictures pass 8 MiB
};

}  // namespace net
