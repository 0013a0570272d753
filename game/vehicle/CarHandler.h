#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"

namespace physics {
class Rigidbody;
}
namespace render {
class Camera;
}

namespace game {

class GameController;

/// The game's rules on the player's car: what its trigger volumes and obstacles do, and the
/// stunt handling that the vehicle controller's hooks call.
class CarHandler : public engine::Component {
public:
    /// A ramp ride turns the ramp's pivot to this local X angle over `kRampSeconds`.
    static constexpr float kRampAngle = -110.0f;
    static constexpr double kRampSeconds = 4.0;
    /// Frozen axes during a ramp ride: on the ramp named "CubeZ", and on every other one.
    static constexpr int kCubeZRideMask = 40;
    static constexpr int kRampRideMask = 98;
    static constexpr double kCoinHiddenSeconds = 10.0;
    static constexpr double kPutBackDelay = 1.0;

    /// The car component created last (no lookup: none once its scene is gone).
    static inline engine::Ref<CarHandler> instance;
    static CarHandler* Instance();
    /// The car has failed; obstacles are ignored while it is set.
    static inline bool Infaill = false;

    /// Riding a turning ramp; holds the vehicle camera's field of view and runs the ramp reset.
    /// No rule sets it.
    bool isOnRotatingRamp = false;
    /// The boost is on; holds the camera's field of view. No rule switches it on.
    bool canAddForce = false;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;
    /// The ramp reset, while riding a turning ramp in a level.
    void onUpdate() override;
    /// The boost, while it is on.
    void onPhysicsStep() override;
    void onTriggerEnter(engine::Component& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

    void SetKinematicTrue();
    /// Frees every axis of the car after `delay` seconds and ends the ramp ride.
    engine::Sequence RemoveFreez(float delay);
    void EnableCoinAgain();
    void RemoveMoveCam();

    /// The coasting slow-down push: while the car moves towards world +Z faster than 1 unit/s,
    /// a continuous force of `forceval` x -1000 x the step time along its own forward axis.
    void reduceSpeed();
    void RemoveForce();

    physics::Rigidbody* body() const { return thisRigidbody.get(); }

private:
    void rideRamp(engine::SceneObject& volume);
    void completeLevel(GameController& controller, engine::SceneObject& volume);
    void failByTrigger(GameController& controller);
    void takeCoin(GameController& controller, engine::SceneObject& coin);
    void passSavePoint(GameController& controller, engine::SceneObject& savePoint);
    void resetRamp();
    /// Obstacles count: the car has not failed and the level is not complete.
    static bool mayFail(const GameController& controller);

    int forceval = 400;
    engine::Ref<physics::Rigidbody> thisRigidbody;
    /// The trigger volume of the turning ramp entered last, and its pivot.
    engine::Ref<engine::SceneObject> circleCollider;
    engine::Ref<engine::SceneObject> circleParent;
    /// The pivot's world rotation when the ride began, for the ramp reset.
    engine::Quat circleInitRotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// After a save point, the next obstacle collision puts the car back instead of failing.
    bool directRespawn = true;
    /// The coin taken last, shown again later.
    engine::Ref<engine::SceneObject> collectedCoin;
    /// The level's main camera, taken from the level controller when created.
    engine::Ref<render::Camera> cam;
    float targetFieldOfView = 0.0f;
    /// Seconds of game time the boost lasts.
    float speedDuration = 0.0f;
    bool removeForce = false;
};

}  // namespace game
