#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "vehicle/DriveInput.h"

namespace engine {
class Engine;
}
namespace game {
class AutopilotRoute;
class GameController;
}  // namespace game
namespace vehicle {
class VehicleController;
}

namespace app {

/// A driver for headless runs: takes the player car along the level's AutopilotRoute through
/// the input the script's drive step uses (Vehicles::drive, read through whatever the
/// controller type selects), so the game sees an ordinary player at the controls.
///
/// Steering is pure pursuit: it aims at the point a speed-dependent distance ahead along the
/// route and turns the wheels by the angle that arcs the car onto it. With the on-screen arrow
/// buttons, which steer all or nothing, it presses and releases them so that the wheels hover
/// about that angle. A waypoint is passed when the car comes within `kPassRadius` of it or
/// crosses the plane through it square to the leg that leads to it.
///
/// Speed: full gas, except that it brakes when the car could no longer slow down in time for
/// a point ahead: a point's own speed limit (AutopilotRoute::speedAt) or the speed at which
/// the car can take the corner there (from the angle between the legs into and out of the
/// point, seen from above, and their lengths). It never lets go of both pedals while it
/// drives, and never brakes at a crawl (which would engage reverse).
///
/// With `Pedals::FullGas` it only steers: from the moment it takes the wheel (the level's start)
/// the gas is held down and it never brakes.
///
/// Deterministic: it reads only the simulation.
class Autopilot {
public:
    enum class Pedals {
        /// Gas and brake as planned for the route ahead.
        Planned,
        /// Gas held at 1, never a brake.
        FullGas,
    };

    enum class Status {
        /// No level is running yet (none loaded, or its intro or help is still on).
        Waiting,
        Driving,
        /// The level it drove ended or is gone, or the level was already over.
        Finished,
        /// The level is running but carries no route to follow.
        NoRoute,
    };

    /// Metres from a waypoint at which it counts as passed.
    static constexpr float kPassRadius = 3.0f;

    explicit Autopilot(engine::Engine& engine, Pedals pedals = Pedals::Planned);

    /// Once per frame, in the input step: waits for the level to start (dismissing level 1's
    /// help overlay as a player would), then drives the player car along the route of the level
    /// copy in play until that level is complete, failed or gone.
    Status step();
    /// The level it drove (or would have driven) has ended or is gone: its turn is over.
    bool finished() const;

    /// One frame of driving `car` along `route`: picks and applies this frame's inputs.
    vehicle::DriveInput follow(const game::AutopilotRoute& route, vehicle::VehicleController& car);

    /// The waypoint the car is heading for; the route's size once all are passed.
    std::size_t nextPoint() const { return next_; }

private:
    struct Tuning {
        /// Degrees of steering at full lock when at rest and at top speed; metres per second.
        float maxSteerAngle = 35.0f;
        float topSpeedSteerAngle = 12.0f;
        float topSpeed = 30.0f;
        /// Degrees per second of game time the wheels turn towards the wanted angle.
        float steerSpeed = 150.0f;
        /// Metres between the front and rear axles.
        float wheelbase = 2.7f;
    };

    void begin(vehicle::VehicleController& car);
    static void dismissHelp(game::GameController& level);
    void readWaypoints(const game::AutopilotRoute& route);
    /// How many physics steps this frame runs, from the game time since the last frame.
    void countPhysicsSteps();
    /// The start of the leg that leads to waypoint i.
    engine::Vec3 legStart(std::size_t i) const;
    bool passed(std::size_t i, const engine::Vec3& position) const;
    void skipPassed(const engine::Vec3& position);
    /// After the car was put somewhere else (back at a save point): heads for the nearest
    /// waypoint from there.
    void reacquire(const engine::Vec3& position);
    /// `lookahead` metres on along the route from the car's foot on its leg; past the last
    /// waypoint, straight on along the last leg (or `forward`).
    engine::Vec3 aimPoint(const engine::Vec3& position, const engine::Vec3& forward,
                          float lookahead) const;
    /// Degrees of steering (positive to the right) that arc the car onto `aim`.
    float wheelAngleFor(vehicle::VehicleController& car, const engine::Vec3& aim) const;
    /// With the arrow buttons: which to hold this frame (-1 left, 0 none, 1 right) to turn the
    /// wheels by `wanted` degrees on average.
    float pressArrows(vehicle::VehicleController& car, float wanted, float lock);
    /// This frame's gas and brake (no steering) for a car at `position` going at `speed`.
    vehicle::DriveInput pedalsFor(const game::AutopilotRoute& route, const engine::Vec3& position,
                                  float speed) const;
    /// The highest speed at which the car can still slow down in time for every point ahead.
    float allowedSpeed(const game::AutopilotRoute& route, const engine::Vec3& position,
                       float speed) const;
    float cornerSpeed(std::size_t i) const;
    float lockAt(float speed) const;
    bool steersWithButtons() const;

    engine::Engine& engine_;
    Pedals pedals_;
    engine::Ref<game::GameController> drivingFor_;
    engine::Ref<vehicle::VehicleController> car_;
    Tuning tuning_;
    /// The route of the level in play.
    engine::Ref<game::AutopilotRoute> route_;
    /// The waypoints of `pointsOf_` in world space.
    engine::Ref<game::AutopilotRoute> pointsOf_;
    std::vector<engine::Vec3> points_;
    /// Per point, worked out with the points: the speed its corner allows (from the second point
    /// on: the first leg starts where the car stood) and the length of the leg after it.
    std::vector<float> cornerSpeeds_;
    std::vector<float> legLengths_;
    std::size_t next_ = 0;
    /// Where the car stood when it began, the start of the first leg.
    engine::Vec3 start_{0, 0, 0};
    engine::Vec3 lastPosition_{0, 0, 0};
    /// The steering it chose last frame.
    float lastSteer_ = 0.0f;
    /// Degree-steps the wheels have been turned beyond the wanted angle so far (arrow buttons).
    float steerDebt_ = 0.0f;
    std::optional<double> lastGameTime_;
    int stepsThisFrame_ = 1;
    bool driving_ = false;
};

}  // namespace app
