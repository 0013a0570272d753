#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace physics {
class Rigidbody;
}
namespace render {
class Camera;
}

namespace game {

/// The game's rules on the player's car: what its trigger volumes and obstacles do, and the
/// stunt handling that the vehicle controller's hooks call.
class CarHandler : public engine::Component {
public:
    static inline engine::Ref<CarHandler> instance;
    static CarHandler* Instance();

    /// Riding a turning ramp; holds the vehicle camera's field of view. No rule sets it.
    bool isOnRotatingRamp = false;
    /// The boost is on; holds the camera's field of view. No rule switches it on.
    bool canAddForce = false;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;
    /// The boost, while it is on.
    void onPhysicsStep() override;

    /// The coasting slow-down push: while the car moves towards world +Z faster than 1 unit/s,
    /// a continuous force of `forceval` x -1000 x the step time along its own forward axis.
    void reduceSpeed();
    void RemoveForce();

    physics::Rigidbody* body() const { return thisRigidbody.get(); }

private:
    int forceval = 400;
    engine::Ref<physics::Rigidbody> thisRigidbody;
    /// The level's main camera, taken from the level controller when created.
    engine::Ref<render::Camera> cam;
    float targetFieldOfView = 0.0f;
    /// Seconds of game time the boost lasts.
    float speedDuration = 0.0f;
    bool removeForce = false;
};

}  // namespace game
