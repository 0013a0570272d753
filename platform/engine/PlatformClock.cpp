/*
 * Gives local time either from a set start plus the elapsed seconds or from the system, and
 * converts it to and from text. Whether start_ holds a value decides which of the two now uses, so
 * setElapsed has no effect on a system clock.
 */
#include "PlatformClock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

using namespace std::chrono;

PlatformClock PlatformClock::fixed(LocalTime start) {
    PlatformClock clock;
    clock.start_ = start;
    return clock;
}

PlatformClock PlatformClock::system() {
    return PlatformClock{};
}

PlatformClock::LocalTime PlatformClock::now() const {
    // Rounded to whole milliseconds: 1.25 elapsed seconds add 1250 ms.
    if (start_) return *start_ + milliseconds{std::llround(elapsed_ * 1000.0)};
    const std::time_t t = system_clock::to_time_t(system_clock::now());
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0, so 124 and 2 stand for March 2024.
    const local_days date{year{local.tm_year + 1900} /
                          month{static_cast<unsigned>(local.tm_mon + 1)} /
                          std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    return LocalTime{date + hours{local.tm_hour} + minutes{local.tm_min} +
                     std::chrono::seconds{local.tm_sec}};
}

std::optional<PlatformClock::LocalTime> PlatformClock::parse(std::string_view iso) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    const std::string text{iso};
    // Five fields mean the seconds were left out and stay 0, six mean they were given. A character
    // after the seconds fills tail, makes seven and is refused.
    const int fields =
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    if (fields != 5 && fields != 6) return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                              day{static_cast<unsigned>(d)}};
    // ok() refuses days the calendar lacks, such as 2023-02-29. The tests below 0 are needed
    // because %2d also reads a sign.
    if (!date.ok() || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return std::nullopt;
    return LocalTime{local_days{date} + hours{h} + minutes{mi} + std::chrono::seconds{s}};
}

std::string PlatformClock::format(LocalTime time) {
    // floor, unlike a plain cast, rounds down before 1970 too, so the time of day is never
    // negative.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<std::chrono::seconds>(time - day)};
    // Sized for the widest values the types allow, so the compiler can prove nothing is cut.
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

}  // namespace engine
