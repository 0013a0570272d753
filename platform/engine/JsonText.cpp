#include "JsonText.h"

#include <string>

namespace engine {

nlohmann::json parseJsonText(std::string_view text) {
    using json = nlohmann::json;
    const json::parser_callback_t refuseDeep = [](int depth, json::parse_event_t event, json&) {
        // `depth` counts the levels already open around the one that starts here.
        const bool opens =
            event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonDepth)
            throw JsonTextError("nested deeper than " + std::to_string(kMaxJsonDepth) +
                                " arrays and objects");
        return true;
    };
    try {
        return json::parse(text, refuseDeep);
    } catch (const json::exception& e) {
        // Numbers out of range are out_of_range, not parse_error: both are bad text.
        throw JsonTextError(e.what());
    }
}

}  // namespace engine
