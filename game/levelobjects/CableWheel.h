#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace physics {
class Rigidbody;
}

namespace game {

/// On a trigger volume by cable wheels: each time the car enters, every body is thrown up along
/// its own up axis. Kinematic bodies stay as they are (they ignore forces).
class CableWheel : public engine::Component {
public:
    /// Units per second added along each body's own up axis, whatever its mass.
    static constexpr float kThrowSpeed = 25.0f;

    std::vector<engine::Ref<physics::Rigidbody>> myBodies;

    void reflect(engine::FieldVisitor& v) override;
    void onTriggerEnter(engine::Component& other) override;
};

}  // namespace game
