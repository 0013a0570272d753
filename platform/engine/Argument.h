#pragma once

#include <string>
#include <variant>

#include "Ref.h"

namespace engine {

class SceneObject;

/// A constant argument of a bound operation, or one given by the runner: nothing, a number, a
/// bool, a text, or a scene object (an operation taking a component gets that object's one).
using Argument = std::variant<std::monostate, double, bool, std::string, Ref<SceneObject>>;

}  // namespace engine
