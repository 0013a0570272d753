#pragma once

#include <string>

#include "Argument.h"
#include "Ref.h"

namespace engine {

class Component;

/// An operation of a component bound in a scene file to a control or an animation event, with
/// an optional constant argument. `operation` is qualified: "GameController.PauseClick".
struct Binding {
    Ref<Component> target;
    std::string operation;
    Argument argument;
    bool hasArgument = false;

    /// Runs the operation (a sequence it returns is started on the target). Does nothing when
    /// the target is gone. Throws OperationError when the argument does not fit.
    void invoke() const;
};

}  // namespace engine
