#include "Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/play/AutopilotRoute.h"
#include "game/play/GameController.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Vehicles.h"
#include "vehicle/Wheel.h"

namespace app {

namespace {

constexpr float kNoLimit = std::numeric_limits<float>::infinity();
/// Metres per second squared the planner counts on when braking: well under what the cars
/// manage, for the slopes and bumps of a level.
constexpr float kBrakeDecel = 7.0f;
/// Sideways metres per second squared it plans for in a corner.
constexpr float kCornerGrip = 8.0f;
/// Seconds between deciding to brake and the brakes biting.
constexpr float kReaction = 0.3f;
/// Metres of route ahead that the planner looks at.
constexpr float kHorizon = 150.0f;
/// Metres per second below which it never brakes: braking from rest engages reverse.
constexpr float kLeastBrakingSpeed = 3.0f;
/// The least gas while not braking: letting go of both pedals makes the game's coasting rule
/// slow the car hard.
constexpr float kLeastGas = 0.2f;
/// Corners gentler than this many degrees need no slowing down.
constexpr float kGentleCorner = 8.0f;
/// Legs shorter than this many metres seen from above (a loop, a drop) make no corner.
constexpr float kShortestLeg = 1.0f;

float horizontalLength(const engine::Vec3& v) {
    return std::hypot(v.x, v.z);
}

}  // namespace

Autopilot::Autopilot(engine::Engine& engine, Pedals pedals) : engine_(engine), pedals_(pedals) {}

bool Autopilot::finished() const {
    game::GameController* level = game::GameController::Instance();
    if (driving_ && level != drivingFor_.get()) return true;
    return level && (level->isLevelComplete || level->isLevelFail);
}

Autopilot::Status Autopilot::step() {
    if (finished()) return Status::Finished;
    game::GameController* level = game::GameController::Instance();
    if (!level) return Status::Waiting;
    if (!game::GameController::IsGameStarted) {
        dismissHelp(*level);
        return Status::Waiting;
    }
    if (!route_ || !route_->isActiveAndEnabled())
        route_ = engine_.findComponent<game::AutopilotRoute>();
    const game::AutopilotRoute* route = route_.get();
    if (!route || route->points.empty()) return Status::NoRoute;
    vehicle::VehicleController* car = engine_.service<vehicle::Vehicles>().player();
    if (!car) return Status::Waiting;
    if (!driving_) {
        driving_ = true;
        drivingFor_ = level;
    }
    follow(*route, *car);
    return Status::Driving;
}

void Autopilot::dismissHelp(game::GameController& level) {
    if (level.HelpObj && level.HelpObj->activeInHierarchy()) level.HideHelp();
}

vehicle::DriveInput Autopilot::follow(const game::AutopilotRoute& route,
                                      vehicle::VehicleController& car) {
    readWaypoints(route);
    if (car_.get() != &car) begin(car);
    const engine::Vec3 position = car.transform().position();
    const float speed = car.forwardSpeed();
    // Much further than it could have driven since the last frame: the game moved the car.
    const float reach = 3.0f + 3.0f * std::abs(speed) * static_cast<float>(engine_.gameFrameTime());
    if (glm::length(position - lastPosition_) > reach) reacquire(position);
    lastPosition_ = position;
    countPhysicsSteps();
    skipPassed(position);

    // Metres: about half a second of travel.
    const float lookahead = std::clamp(4.0f + 0.45f * std::abs(speed), 5.0f, 18.0f);
    vehicle::DriveInput in = pedalsFor(route, position, speed);
    const float wheel =
        wheelAngleFor(car, aimPoint(position, car.transform().forward(), lookahead));
    const float lock = lockAt(speed);
    in.steer = steersWithButtons() ? pressArrows(car, std::clamp(wheel, -lock, lock), lock)
                                   : std::clamp(wheel / lock, -1.0f, 1.0f);
    lastSteer_ = in.steer;
    engine_.service<vehicle::Vehicles>().drive(in.gas, in.brake, in.steer);
    return in;
}

vehicle::DriveInput Autopilot::pedalsFor(const game::AutopilotRoute& route,
                                         const engine::Vec3& position, float speed) const {
    vehicle::DriveInput in;
    if (pedals_ == Pedals::FullGas) {
        in.gas = 1.0f;
        return in;
    }
    // Full brake from 1.5 m/s over the allowed speed, full gas from 3 m/s under it.
    const float allowed = allowedSpeed(route, position, speed);
    if (speed > allowed + 0.5f && speed > kLeastBrakingSpeed)
        in.brake = std::clamp((speed - allowed) / 1.5f, 0.25f, 1.0f);
    else
        in.gas = std::clamp((allowed - speed) / 3.0f, kLeastGas, 1.0f);
    return in;
}

void Autopilot::begin(vehicle::VehicleController& car) {
    car_ = &car;
    tuning_.maxSteerAngle = car.maxSteerAngle();
    tuning_.topSpeedSteerAngle = car.topSpeedSteerAngle();
    tuning_.topSpeed = std::max(car.topSpeed(), 1.0f);
    tuning_.steerSpeed = car.steerSpeed();
    float front = 0.0f;
    float rear = 0.0f;
    int fronts = 0;
    int rears = 0;
    for (std::size_t i = 0; i < car.wheelCount(); ++i) {
        const vehicle::Wheel* wheel = car.wheel(i);
        if (!wheel) continue;
        (wheel->steered ? front : rear) += wheel->connectionPoint.z;
        ++(wheel->steered ? fronts : rears);
    }
    if (fronts > 0 && rears > 0)
        tuning_.wheelbase =
            std::max(front / static_cast<float>(fronts) - rear / static_cast<float>(rears), 0.5f);
    start_ = car.transform().position();
    lastPosition_ = start_;
    steerDebt_ = 0.0f;
    // The route may begin at or behind where the car stands.
    const engine::Vec3 forward = car.transform().forward();
    next_ = 0;
    while (next_ + 1 < points_.size() && glm::dot(points_[next_] - start_, forward) <= 0.0f)
        ++next_;
}

void Autopilot::countPhysicsSteps() {
    // The engine counts whole steps in the game time gone by, as here.
    const auto stepsBy = [](double gameTime) {
        return static_cast<long long>(
            std::floor((gameTime + engine::kDueTolerance) / engine::kFixedStep));
    };
    const double now = engine_.gameTime();
    stepsThisFrame_ = lastGameTime_ ? static_cast<int>(stepsBy(now) - stepsBy(*lastGameTime_)) : 1;
    lastGameTime_ = now;
}

// A level does not move while it is played, so its points are read once.
void Autopilot::readWaypoints(const game::AutopilotRoute& route) {
    if (pointsOf_.get() == &route && points_.size() == route.points.size()) return;
    pointsOf_ = const_cast<game::AutopilotRoute*>(&route);
    points_.resize(route.points.size());
    for (std::size_t i = 0; i < points_.size(); ++i) points_[i] = route.worldPoint(i);
    cornerSpeeds_.assign(points_.size(), kNoLimit);
    legLengths_.assign(points_.size(), 0.0f);
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) cornerSpeeds_[i] = cornerSpeed(i);
        if (i + 1 < points_.size()) legLengths_[i] = glm::length(points_[i + 1] - points_[i]);
    }
    next_ = std::min(next_, points_.size());
}

engine::Vec3 Autopilot::legStart(std::size_t i) const {
    return i == 0 ? start_ : points_[i - 1];
}

bool Autopilot::passed(std::size_t i, const engine::Vec3& position) const {
    const engine::Vec3& point = points_[i];
    if (glm::length(position - point) < kPassRadius) return true;
    const engine::Vec3 leg = point - legStart(i);
    if (glm::dot(leg, leg) < 1e-6f) return true;
    return glm::dot(position - point, leg) > 0.0f;
}

void Autopilot::skipPassed(const engine::Vec3& position) {
    while (next_ < points_.size() && passed(next_, position)) ++next_;
}

void Autopilot::reacquire(const engine::Vec3& position) {
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < points_.size(); ++i)
        if (glm::length(points_[i] - position) < glm::length(points_[nearest] - position))
            nearest = i;
    next_ = nearest;
    if (nearest == 0) start_ = position;
}

engine::Vec3 Autopilot::aimPoint(const engine::Vec3& position, const engine::Vec3& forward,
                                 float lookahead) const {
    const std::size_t n = points_.size();
    engine::Vec3 onward = forward;
    if (n >= 2 && glm::length(points_[n - 1] - points_[n - 2]) > 1e-3f)
        onward = glm::normalize(points_[n - 1] - points_[n - 2]);
    if (next_ >= n) return position + onward * lookahead;

    const engine::Vec3 a = legStart(next_);
    const engine::Vec3 leg = points_[next_] - a;
    const float legSquared = glm::dot(leg, leg);
    const float t = legSquared > 1e-6f
                        ? std::clamp(glm::dot(position - a, leg) / legSquared, 0.0f, 1.0f)
                        : 1.0f;
    engine::Vec3 at = a + leg * t;
    float left = lookahead;
    for (std::size_t j = next_; j < n; ++j) {
        const engine::Vec3 piece = points_[j] - at;
        const float length = glm::length(piece);
        if (length >= left) return at + piece * (left / length);
        left -= length;
        at = points_[j];
    }
    return at + onward * left;
}

float Autopilot::wheelAngleFor(vehicle::VehicleController& car, const engine::Vec3& aim) const {
    const engine::Vec3 local = car.transform().inverseTransformPoint(aim);
    const float distance = glm::length(local);
    if (distance < 0.1f) return 0.0f;
    // Plainly behind the car: full lock towards its side.
    if (local.z <= 0.0f && std::abs(local.y) <= std::abs(local.z))
        return std::copysign(90.0f, local.x);
    // The arc through the car and the aim point. Ahead counts whatever is not off to the
    // side: in a loop the aim point lies above the car as much as in front of it.
    const float ahead = std::hypot(local.y, std::max(local.z, 0.0f));
    const float alpha = std::atan2(local.x, ahead);
    return glm::degrees(std::atan(2.0f * tuning_.wheelbase * std::sin(alpha) / distance));
}

float Autopilot::pressArrows(vehicle::VehicleController& car, float wanted, float lock) {
    const float most = tuning_.steerSpeed * static_cast<float>(engine::kFixedStep);
    const auto turned = [&](float from, float steer) {
        return from + std::clamp(steer * lock - from, -most, most);
    };
    // What was pressed last frame still acts in this frame's physics steps; a new choice acts
    // from the step after them.
    float current = car.steerAngle();
    for (int i = 0; i < stepsThisFrame_; ++i) current = turned(current, lastSteer_);
    // The wheels can only swing by whole steps, so it keeps count of how far they have been
    // off the wanted angle, and picks whichever of left, none and right evens that out best:
    // on average they then turn as wanted.
    steerDebt_ = std::clamp(steerDebt_ + static_cast<float>(stepsThisFrame_) * (current - wanted),
                            -2.0f * most, 2.0f * most);
    const auto debtAfter = [&](float steer) {
        return std::abs(steerDebt_ + turned(current, steer) - wanted);
    };
    float best = 0.0f;
    for (const float steer : {-1.0f, 1.0f})
        if (debtAfter(steer) < debtAfter(best)) best = steer;
    return best;
}

float Autopilot::allowedSpeed(const game::AutopilotRoute& route, const engine::Vec3& position,
                              float speed) const {
    float allowed = kNoLimit;
    if (next_ >= points_.size()) return allowed;
    float along = glm::length(points_[next_] - position);
    for (std::size_t j = next_; j < points_.size() && along < kHorizon; ++j) {
        const float own = route.speedAt(j);
        const float corner = j == 0 ? cornerSpeed(0) : cornerSpeeds_[j];
        const float limit = std::min(own > 0.0f ? own : kNoLimit, corner);
        if (std::isfinite(limit)) {
            const float room = std::max(along - kReaction * std::abs(speed), 0.0f);
            allowed = std::min(allowed, std::sqrt(limit * limit + 2.0f * kBrakeDecel * room));
        }
        if (j + 1 < points_.size()) along += legLengths_[j];
    }
    return allowed;
}

float Autopilot::cornerSpeed(std::size_t i) const {
    if (i + 1 >= points_.size()) return kNoLimit;
    const engine::Vec3 in = points_[i] - legStart(i);
    const engine::Vec3 out = points_[i + 1] - points_[i];
    const float inLength = horizontalLength(in);
    const float outLength = horizontalLength(out);
    if (inLength < kShortestLeg || outLength < kShortestLeg) return kNoLimit;
    const float cosine = (in.x * out.x + in.z * out.z) / (inLength * outLength);
    const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
    if (angle < glm::radians(kGentleCorner)) return kNoLimit;
    // The widest arc that meets both legs within their halves.
    const float radius = 0.5f * std::min(inLength, outLength) / std::tan(0.5f * angle);
    return std::sqrt(kCornerGrip * radius);
}

float Autopilot::lockAt(float speed) const {
    const float fraction = std::clamp(std::abs(speed) / tuning_.topSpeed, 0.0f, 1.0f);
    const float lock =
        tuning_.maxSteerAngle + (tuning_.topSpeedSteerAngle - tuning_.maxSteerAngle) * fraction;
    return std::max(lock, 1.0f);
}

bool Autopilot::steersWithButtons() const {
    const vehicle::VehicleSettings& settings = engine_.service<vehicle::Vehicles>().settings();
    return settings.controllerType == vehicle::ControllerType::Mobile &&
           settings.mobileSteeringMode != vehicle::SteeringMode::Wheel;
}

}  // namespace app
