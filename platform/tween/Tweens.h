#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Axis.h"
#include "TweenHandle.h"
#include "engine/EngineService.h"
#include "engine/EngineSystem.h"
#include "engine/Math.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace tween {

class Tween;
struct TweenTarget;

/// The tween engine of one engine: `engine.service<tween::Tweens>()`.
///
/// Timing: a tween requested in frame N counts from frame N's time on its own clock (game time,
/// or real time after `realTime()`), first advances in step 7 of frame N + 1, and ends once
/// start + delay + duration is reached (engine::isReached); its last update writes exactly the
/// target. Durations and delays are seconds; negative ones count as none.
///
/// Tweens run independently, in the order they were requested: a move and a rotate on one object
/// both run, and of two moves on one object both write each frame, the later-requested last, so
/// its value is the one that stays. A tween whose object (or value owner) is destroyed ends
/// without another call. Callbacks may request, cancel and destroy anything; tweens requested
/// while the tweens advance wait for the next frame.
class Tweens : public engine::EngineService, public engine::EngineSystem {
public:
    explicit Tweens(engine::Engine& engine);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    /// Moves to `to`, a local position (in the parent's space) or a world position.
    TweenHandle moveLocal(engine::SceneObject& object, const engine::Vec3& to, double seconds);
    TweenHandle moveWorld(engine::SceneObject& object, const engine::Vec3& to, double seconds);
    /// Moves one coordinate of the local or world position to `to`; the other two stay as they
    /// are (moves along other axes may change them meanwhile).
    TweenHandle moveLocal(engine::SceneObject& object, Axis axis, float to, double seconds);
    TweenHandle moveWorld(engine::SceneObject& object, Axis axis, float to, double seconds);
    /// Turns to local or world Euler angles in degrees, each angle the shorter way round
    /// (350 to 10 turns by +20).
    TweenHandle rotateLocal(engine::SceneObject& object, const engine::Vec3& degrees,
                            double seconds);
    TweenHandle rotateWorld(engine::SceneObject& object, const engine::Vec3& degrees,
                            double seconds);
    /// Turns to a world orientation (for example another object's) by the shortest path.
    TweenHandle rotateTo(engine::SceneObject& object, const engine::Quat& worldRotation,
                         double seconds);
    /// Sets the local X and Y scale to `fromXY` now and brings them back to the values they had
    /// before the call; Z is left alone.
    TweenHandle scaleFrom(engine::SceneObject& object, const engine::Vec2& fromXY, double seconds);
    /// A number running from `from` to `to`, reported through `onUpdate`; it ends with `owner`.
    TweenHandle value(engine::SceneObject& owner, float from, float to, double seconds);

    /// Stops the tween where it is (no further update or call); an ended one is left alone.
    void cancel(const TweenHandle& handle);
    /// Cancels every tween of `object` (as object or value owner).
    void cancelAll(const engine::SceneObject& object);
    /// A tween of `object` (as object or value owner) is running or waiting out its delay.
    bool isTweening(const engine::SceneObject& object) const;
    /// Tweens requested and not yet ended, cancelled or orphaned (those in their delay count).
    std::size_t runningCount() const;

    void advanceTimed(double gameFrameTime, double realFrameTime) override;

private:
    friend class TweenHandle;

    TweenHandle add(engine::SceneObject& object, const TweenTarget& target, double seconds);
    Tween* find(std::uint64_t id) const;

    engine::Engine& engine_;
    /// In request order (ids ascending). Ended tweens stay until the end of a pass, so the
    /// list never shrinks under a running callback.
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::uint64_t nextId_ = 1;
};

}  // namespace tween
