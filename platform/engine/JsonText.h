#pragma once

#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// JSON text that cannot be read: malformed, a number out of range, or nested too deep. The
/// message is one line.
class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Arrays and objects nested deeper than this are refused while parsing: copying, comparing,
/// printing and building from a document all recurse once per level. Our content nests under
/// 20 levels; a scene object takes two (itself and its "children"), so 64 nested objects fit.
inline constexpr int kMaxJsonDepth = 256;

/// Parses `text`; every failure of the parser throws JsonTextError, never another exception.
nlohmann::json parseJsonText(std::string_view text);

}  // namespace engine
