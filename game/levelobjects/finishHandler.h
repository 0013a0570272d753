#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

/// On the finish volume: shows the finish effect. On the gate volume: lifts the gate away.
class finishHandler : public engine::Component {
public:
    /// How far and how long (seconds of game time) `openGates` lifts the gate.
    static constexpr float kGateLift = 50.0f;
    static constexpr double kGateSeconds = 2.0;

    /// The finish effect, or on the gate volume the gate itself.
    engine::Ref<engine::SceneObject> finishParticles;

    void reflect(engine::FieldVisitor& v) override;

    void ShowParticels();
    /// Lifts `finishParticles` by `kGateLift` above where it is now, in local space.
    void openGates();
};

}  // namespace game
