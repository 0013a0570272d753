#pragma once

#include <optional>

namespace app {

/// How long this process has existed: from the kernel's record of its start (before the
/// dynamic loader ran) to now. The kernel keeps the start in clock ticks, so the figure is
/// good to one tick (10 ms on most systems).
class ProcessAge {
public:
    /// Seconds since the process started; none when the system does not tell.
    static std::optional<double> seconds();
};

}  // namespace app
