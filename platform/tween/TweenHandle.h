#pragma once

#include <cstdint>
#include <functional>

#include "Ease.h"
#include "LoopMode.h"

namespace tween {

class Tween;
class Tweens;

/// Names one requested tween and sets how it runs, meant to be chained onto the request:
/// `tweens.moveLocal(obj, to, 4.0).ease(Ease::OutBack).loop(LoopMode::PingPong).delay(0.5)`.
/// A request runs linearly, once, on game time, without delay until told otherwise. Once the
/// tween has ended or was cancelled the setters do nothing. A default handle names no tween.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& ease(Ease curve);
    TweenHandle& loop(LoopMode mode);
    /// Seconds on the tween's clock between the request and the start of the motion; the start
    /// value is read from the object then.
    TweenHandle& delay(double seconds);
    /// Counts in real time (unscaled, running at time scale 0) instead of game time.
    TweenHandle& realTime();
    /// Called after every update with the current value (value tweens) or the eased fraction
    /// from start to target (the others: 1 on the last update, beyond 0..1 when overshooting).
    /// It may start, cancel and destroy anything, this tween and its object included.
    TweenHandle& onUpdate(std::function<void(float)> call);

    std::uint64_t id() const { return id_; }

private:
    friend class Tweens;
    TweenHandle(Tweens& owner, std::uint64_t id) : owner_(&owner), id_(id) {}
    /// The running tween named, or none.
    Tween* tween() const;

    Tweens* owner_ = nullptr;
    std::uint64_t id_ = 0;
};

}  // namespace tween
