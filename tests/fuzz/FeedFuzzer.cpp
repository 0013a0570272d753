// Any bytes as the promotion feed: parsing must return (entries or none), never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/services/PromotionFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = game::PromotionFeed::parse(text);
    if (!entries) return 0;
    for (const auto& entry : *entries)
        if (entry) game::PromotionFeed::parseRateLevel(entry->rateLevel);
    return 0;
}
