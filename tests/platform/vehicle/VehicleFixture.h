#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioModule.h"
#include "engine/Engine.h"
#include "engine/EngineSystem.h"
#include "input/Input.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsModule.h"
#include "physics/Rigidbody.h"
#include "render/RenderModule.h"
#include "support/EngineFixture.h"
#include "ui/UiModule.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleModule.h"
#include "vehicle/Vehicles.h"

namespace vehicle_test {

/// Frames of one physics step each (0.02 s).
inline constexpr double kStep = 0.02;
inline constexpr int kStepsPerSecond = 50;

/// Touches reported for the next frame's input step, as the headless runner does: applied
/// after the Input service has aged last frame's touches, so their movement is seen.
class TouchScript : public engine::EngineSystem {
public:
    explicit TouchScript(input::Input& input) : input_(input) {}
    void queue(input::TouchUpdate update) { queued_.push_back(update); }
    void input() override {
        input_.applyTouches(queued_);
        queued_.clear();
    }

private:
    input::Input& input_;
    std::vector<input::TouchUpdate> queued_;
};

/// An engine with every module the cars use, the test ground (tests/content/vehicle) and the
/// test car dropped onto it.
class VehicleFixture : public testing_support::EngineFixture {
protected:
    VehicleFixture() {
        physics::installPhysics(engine_);
        ui::installUi(engine_);
        render::installRender(engine_);
        audio::installAudio(engine_);
        vehicle::installVehicle(engine_);
        engine_.addSystem(touches_);
    }
    ~VehicleFixture() override { engine_.removeSystem(touches_); }

    /// A touch change for the next frame.
    void touch(int id, engine::Vec2 at, input::TouchPhase phase) {
        touches_.queue(input::TouchUpdate{id, at, phase});
    }

    vehicle::Vehicles& vehicles() { return engine_.service<vehicle::Vehicles>(); }
    input::Input& input() { return engine_.service<input::Input>(); }

    void steps(int n) { frames(n, kStep); }
    void seconds(double s) { steps(static_cast<int>(std::lround(s * kStepsPerSecond))); }

    /// The flat ground (its top at y = 0) and the car at `position`, settled for a second.
    vehicle::VehicleController& carOnGround(engine::Vec3 position = {0, 0.6f, 0}) {
        if (!groundMade_) engine_.instantiatePrefab("vehicle/ground");
        groundMade_ = true;
        engine::SceneObject& car = engine_.instantiatePrefab("vehicle/car");
        car.transform().setPosition(position);
        seconds(1.0);
        return *car.getComponent<vehicle::VehicleController>();
    }

    /// A static box turned about x by `degrees` (a ramp rising along +z when negative).
    engine::SceneObject& box(const std::string& name, engine::Vec3 position, engine::Vec3 size,
                             engine::Vec3 eulerDegrees = {0, 0, 0}) {
        engine::SceneObject& b = object(name);
        b.transform().setPosition(position);
        b.transform().setEulerAngles(eulerDegrees);
        b.addComponent<physics::BoxCollider>().setSize(size);
        return b;
    }

    static float speed(const vehicle::VehicleController& car) { return car.forwardSpeed(); }
    static engine::Vec3 position(const vehicle::VehicleController& car) {
        return car.transform().position();
    }
    /// How far the car's up axis leans from the vertical, 1 upright .. -1 on its roof.
    static float uprightness(const vehicle::VehicleController& car) {
        return car.transform().up().y;
    }
    static bool allWheelsOnGround(const vehicle::VehicleController& car) {
        for (std::size_t i = 0; i < car.wheelCount(); ++i)
            if (!car.wheelOnGround(i)) return false;
        return car.wheelCount() > 0;
    }

private:
    TouchScript touches_{engine_.service<input::Input>()};
    bool groundMade_ = false;
};

}  // namespace vehicle_test
