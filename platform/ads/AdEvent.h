#pragma once

#include <string_view>

namespace ads {

/// What the network tells its listeners, always on the main thread.
enum class AdEvent {
    Shown,
    Reward,
    Closed,
};

constexpr std::string_view adEventName(AdEvent event) {
    switch (event) {
        case AdEvent::Shown:
            return "shown";
        case AdEvent::Reward:
            return "reward";
        case AdEvent::Closed:
            return "closed";
    }
    return "";
}

}  // namespace ads
