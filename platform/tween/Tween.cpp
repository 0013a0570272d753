/*
 * Carries one tween forward a step per call. A step picks the game or real clock, waits out the
 * delay, takes the starting values from the object the first time it gets past it, turns elapsed
 * time into an eased fraction, writes that to the transform and finally runs the update callback.
 * The tween marks itself done when its object is gone or its run has ended.
 */
#include "Tween.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace tween {

namespace {

/// `from` to `to` at `eased`, landing exactly on `to` at 1.
float mix(float from, float to, float eased) {
    return eased == 1.0f ? to : from + (to - from) * eased;
}

engine::Vec3 mix(const engine::Vec3& from, const engine::Vec3& to, float eased) {
    return eased == 1.0f ? to : from + (to - from) * eased;
}

/// The turn in degrees from `from` to `to` the shorter way, in [-180, 180).
float shorterTurn(float from, float to) {
    // A wrapped difference of 340 becomes -20, and exactly 180 becomes -180.
    const float turn = engine::wrapDegrees(to - from);
    return turn >= 180.0f ? turn - 360.0f : turn;
}

// Relies on X, Y and Z being declared in that order, so that they number 0, 1 and 2 like a
// vector's components.
int index(Axis axis) {
    return static_cast<int>(axis);
}

engine::Vec3 positionIn(const engine::Transform& t, engine::Space space) {
    return space == engine::Space::Self ? t.localPosition() : t.position();
}

void setPositionIn(engine::Transform& t, engine::Space space, const engine::Vec3& p) {
    if (space == engine::Space::Self) {
        t.setLocalPosition(p);
    } else {
        t.setPosition(p);
    }
}

}  // namespace

// A negative or NaN duration becomes 0. Both creation times are kept because the choice of clock
// is made on each step.
Tween::Tween(std::uint64_t id, engine::SceneObject& object, const TweenTarget& target,
             double durationSeconds, std::uint64_t madeFrame, double madeGameTime,
             double madeRealTime)
    : id_(id),
      object_(object),
      target_(target),
      duration_(durationSeconds > 0.0 ? durationSeconds : 0.0),
      madeFrame_(madeFrame),
      madeGameTime_(madeGameTime),
      madeRealTime_(madeRealTime) {}

void Tween::advance(double gameNow, double realNow) {
    engine::SceneObject* object = object_.get();
    if (!object) {
        done_ = true;
        return;
    }
    const double now = realTime_ ? realNow : gameNow;
    const double start = (realTime_ ? madeRealTime_ : madeGameTime_) + delay_;
    if (!engine::isReached(now, start)) return;
    // Starting values are read here and not at construction, so whatever moved the object during
    // the delay is taken into account.
    if (!begun_) begin(*object);

    const Progress progress = progressAt(loop_, now, start, duration_);
    const float eased = easeAt(ease_, progress.fraction);
    // A loop's jump back to its start is a teleport, not motion: physics must not fling what
    // rides on a looping platform.
    const bool jumped = loop_ == LoopMode::Loop && progress.leg != leg_;
    // Stored only after the comparison above, which needs the leg of the previous step.
    leg_ = progress.leg;
    write(*object, eased, !jumped);
    // Set before the callback runs, so code called from it already finds the tween done.
    if (progress.finished) done_ = true;
    report(eased);
}

void Tween::begin(engine::SceneObject& object) {
    begun_ = true;
    const engine::Transform& t = object.transform();
    const bool local = target_.space == engine::Space::Self;
    switch (target_.kind) {
        case TweenKind::Move:
            target_.from = positionIn(t, target_.space);
            break;
        case TweenKind::MoveAxis:
            target_.fromValue = positionIn(t, target_.space)[index(target_.axis)];
            break;
        case TweenKind::Rotate:
            target_.from = local ? t.localEulerAngles() : t.eulerAngles();
            // The turn is worked out once, so later steps do not depend on how the transform
            // reports its angles.
            for (int i = 0; i < 3; ++i) turn_[i] = shorterTurn(target_.from[i], target_.to[i]);
            break;
        case TweenKind::RotateTo:
            target_.fromRotation = t.rotation();
            break;
        // These two kinds read nothing from the object: their start values come with the target.
        case TweenKind::ScaleFrom:
        case TweenKind::Value:
            break;
    }
}

void Tween::write(engine::SceneObject& object, float eased, bool continuous) const {
    engine::Transform& t = object.transform();
    const TweenTarget& g = target_;
    switch (g.kind) {
        case TweenKind::Move:
            setPositionIn(t, g.space, mix(g.from, g.to, eased));
            break;
        case TweenKind::MoveAxis: {
            // The other two coordinates are read each time, so moves along other axes combine.
            engine::Vec3 p = positionIn(t, g.space);
            p[index(g.axis)] = mix(g.fromValue, g.toValue, eased);
            setPositionIn(t, g.space, p);
            break;
        }
        case TweenKind::Rotate: {
            // The end writes the target itself because start plus turn can differ from it by a
            // full circle: from 350 to 10 the turn is 20, which would end on 370.
            const engine::Vec3 degrees = eased == 1.0f ? g.to : g.from + turn_ * eased;
            if (g.space == engine::Space::Self) {
                t.setLocalEulerAngles(degrees);
            } else {
                t.setEulerAngles(degrees);
            }
            break;
        }
        case TweenKind::RotateTo:
            // slerp turns the shorter way round (it flips the target's sign when needed).
            t.setRotation(eased == 1.0f ? g.toRotation
                                        : glm::slerp(g.fromRotation, g.toRotation, eased));
            break;
        case TweenKind::ScaleFrom: {
            // Starts from the current scale so that z keeps its value; only x and y are tweened.
            engine::Vec3 s = t.localScale();
            s.x = mix(g.from.x, g.to.x, eased);
            s.y = mix(g.from.y, g.to.y, eased);
            t.setLocalScale(s);
            break;
        }
        case TweenKind::Value:
            // Returns instead of breaking, since a plain value moves nothing and must not mark the
            // transform as in motion.
            return;
    }
    if (continuous) t.markContinuousMotion();
}

void Tween::report(float eased) {
    if (!onUpdate_) return;
    const float value =
        target_.kind == TweenKind::Value ? mix(target_.fromValue, target_.toValue, eased) : eased;
    // Called from a local: the callback may replace or drop this tween's callback meanwhile.
    const std::uint32_t version = onUpdateVersion_;
    // Moving the function out keeps it alive while it runs, even if it installs another one. The
    // members are used again after the call, so the tween itself must outlive its callback.
    std::function<void(float)> call = std::move(onUpdate_);
    onUpdate_ = nullptr;
    call(value);
    // Put back only if the version is unchanged; otherwise the old callback would overwrite what
    // was set during the call.
    if (onUpdateVersion_ == version) onUpdate_ = std::move(call);
}

}  // namespace tween
