/*
 * Lays out each transcript line by hand, so that spacing and the decimals of the times stay fixed,
 * and leaves only keys and scalars to the JSON library. write puts the three leading fields first
 * and passes the caller's values through format, which recurses into objects and arrays.
 */
#include "Transcript.h"

#include <cstdio>

namespace app {

namespace {

/// A key as a JSON string; bytes that are not UTF-8 become U+FFFD instead of failing the run.
std::string quoted(const std::string& key) {
    return nlohmann::ordered_json(key).dump(-1, ' ', false,
                                            nlohmann::ordered_json::error_handler_t::replace);
}

std::string fixed6(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

}  // namespace

// An object {"a":[1,2]} comes out as {"a": [1, 2]}; empty ones give {} and [].
std::string Transcript::format(const nlohmann::ordered_json& value) {
    if (value.is_object()) {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) text += ", ";
            first = false;
            text += quoted(key) + ": " + format(item);
        }
        return text + "}";
    }
    if (value.is_array()) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) text += ", ";
            text += format(value[i]);
        }
        return text + "]";
    }
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Transcript::write(std::uint64_t frame, double gameTime, const nlohmann::ordered_json& fields) {
    // Real time is computed from the frame number rather than summed, so rounding errors do not
    // build up: frame 90 at 0.02 s gives 1.800000.
    std::string line = "{\"frame\": " + std::to_string(frame) + ", \"time\": " + fixed6(gameTime) +
                       ", \"realtime\": " + fixed6(static_cast<double>(frame) * frameTime_);
    for (const auto& [key, item] : fields.items()) line += ", " + quoted(key) + ": " + format(item);
    line += "}\n";
    out_ << line;
    // Flushing after each line keeps what was written so far readable if the run ends abruptly.
    out_.flush();
}

}  // namespace app
