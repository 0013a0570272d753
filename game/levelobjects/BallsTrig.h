#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace physics {
class Rigidbody;
}

namespace game {

/// On a trigger volume by a pile of balls: each time the car enters, every ball is let go
/// (made dynamic) and thrown up along its own up axis.
class BallsTrig : public engine::Component {
public:
    /// Units per second added along each body's own up axis, whatever its mass.
    static constexpr float kThrowSpeed = 25.0f;

    std::vector<engine::Ref<physics::Rigidbody>> mrigid;

    void reflect(engine::FieldVisitor& v) override;
    void onTriggerEnter(engine::Component& other) override;
};

}  // namespace game
