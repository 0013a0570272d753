/*
 * Passes a component's requests on to its engine's lifecycle, sequences, scheduler and registry.
 * The engine is reached through owner_, so the component must belong to an object first.
 */
#include "Component.h"

#include "Engine.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}

Engine& Component::engine() const {
    return owner_->engine();
}

void Component::setEnabled(bool enabled) {
    // Setting the same value again stops here, so the lifecycle is told of real changes only.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    engine().lifecycle().setEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    return created_ && enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::start(Sequence sequence) {
    if (destroyed_) return;
    engine().sequences().start(handle(), std::move(sequence));
}

void Component::start(std::string_view sequenceName) {
    if (destroyed_) return;
    const ComponentType* type = engine().registry().typeOf(*this);
    const Operation* op = type ? type->operation(sequenceName) : nullptr;
    if (!op) throw OperationError("no operation '" + std::string(sequenceName) + "' to start");
    // The empty argument list makes an operation with parameters throw OperationError.
    op->invoke(*this, {});
}

void Component::schedule(std::string name, double delaySeconds, std::function<void()> call) {
    if (destroyed_) return;
    Engine& e = engine();
    // The due time is absolute: a delay of 2 asked for at game time 10 is due at 12.
    e.scheduler().schedule(handle(), std::move(name), e.gameTime() + delaySeconds, e.frameCount(),
                           std::move(call));
}

void Component::cancelScheduled(std::string_view name) {
    engine().scheduler().cancel(handle(), name);
}

bool Component::isScheduled(std::string_view name) const {
    return engine().scheduler().isPending(handle(), name);
}

}  // namespace engine
