/*
 * Looks the operation up by name on each call, then runs it on the target.
 */
#include "Binding.h"

#include "ComponentRegistry.h"
#include "Engine.h"

namespace engine {

void Binding::invoke() const {
    Component* component = target.get();
    if (!component) return;
    const Operation* op = component->engine().registry().findOperation(operation);
    if (!op) throw OperationError("unknown operation '" + operation + "'");
    // An argument holding nothing still counts as one, so the flag decides.
    if (hasArgument) {
        op->invoke(*component, std::span<const Argument>(&argument, 1));
    } else {
        op->invoke(*component, {});
    }
}

}  // namespace engine
