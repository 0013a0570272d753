#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Local date and time as the game sees it. Headless it starts at a set instant and advances
/// with the engine's real time, never reading the wall clock; the window build follows the
/// system's local time.
class PlatformClock {
public:
    using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

    /// A clock that starts at `start` and advances with the real time given to `setElapsed`.
    static PlatformClock fixed(LocalTime start);
    /// A clock that reads the system's local time.
    static PlatformClock system();

    LocalTime now() const;
    void setElapsed(double realSeconds) { elapsed_ = realSeconds; }

    /// Parses "YYYY-MM-DDTHH:MM:SS" (seconds optional); none when malformed.
    static std::optional<LocalTime> parse(std::string_view iso);
    /// Formats as "YYYY-MM-DDTHH:MM:SS".
    static std::string format(LocalTime time);

private:
    PlatformClock() = default;

    std::optional<LocalTime> start_;
    double elapsed_ = 0.0;
};

}  // namespace engine
