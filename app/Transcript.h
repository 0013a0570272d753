#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

/// Writes the transcript: one JSON object per line, each starting with the frame, the game
/// time and the real time (N x frame time), both with 6 decimals.
class Transcript {
public:
    Transcript(std::ostream& out, double frameTime) : out_(out), frameTime_(frameTime) {}

    void write(std::uint64_t frame, double gameTime, const nlohmann::ordered_json& fields);

    /// JSON with ", " and ": " between items, keys in their given order.
    static std::string format(const nlohmann::ordered_json& value);

private:
    std::ostream& out_;
    double frameTime_;
};

}  // namespace app
