#pragma once

#include <optional>
#include <string>

namespace engine {

class Asset;
class Component;

/// Names the scene-value field of `holder` that holds `target`: "coinClip", or "startsnd[2]"
/// for an array element. None when no field holds it; the first field when several do.
std::optional<std::string> fieldHolding(Component& holder, const Asset& target);
std::optional<std::string> fieldHolding(Component& holder, const Component& target);

}  // namespace engine
