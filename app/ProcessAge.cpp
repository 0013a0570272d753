#include "ProcessAge.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace app {

namespace {

/// The start field of /proc/self/stat (the 22nd), in clock ticks since boot. The command's
/// name (the 2nd, in parentheses) may hold spaces, so fields are counted after its last ')'.
std::optional<long long> startTicks() {
    std::ifstream in("/proc/self/stat");
    std::string stat;
    if (!std::getline(in, stat)) return std::nullopt;
    const std::size_t name = stat.rfind(')');
    if (name == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    constexpr int kFieldsAfterName = 20;  // state (3rd) ... starttime (22nd)
    for (int i = 0; i < kFieldsAfterName - 1; ++i) fields >> field;
    long long ticks = 0;
    if (!(fields >> ticks)) return std::nullopt;
    return ticks;
}

}  // namespace

std::optional<double> ProcessAge::seconds() {
    const std::optional<long long> ticks = startTicks();
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ticks || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    const double started = static_cast<double>(*ticks) / static_cast<double>(perSecond);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
}

}  // namespace app
