#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "Ease.h"
#include "LoopMode.h"
#include "TweenTarget.h"
#include "engine/Ref.h"

namespace engine {
class SceneObject;
}

namespace tween {

/// One running tween: what it writes on its object, and when. Made and advanced by Tweens;
/// the handle sets its curve, loop mode, delay, clock and callback.
class Tween {
public:
    /// `madeFrame` and the clock readings are those of the frame the request is made in.
    Tween(std::uint64_t id, engine::SceneObject& object, const TweenTarget& target,
          double durationSeconds, std::uint64_t madeFrame, double madeGameTime,
          double madeRealTime);

    std::uint64_t id() const { return id_; }
    std::uint64_t madeFrame() const { return madeFrame_; }
    engine::SceneObject* object() const { return object_.get(); }
    /// Ended or cancelled, or found orphaned by `advance`.
    bool isDone() const { return done_; }
    /// Done, or its object is gone.
    bool isOver() const { return done_ || !object_; }
    void end() { done_ = true; }

    void setEase(Ease curve) { ease_ = curve; }
    void setLoop(LoopMode mode) { loop_ = mode; }
    /// Seconds on the tween's clock before it starts moving; negative counts as none.
    void setDelay(double seconds) { delay_ = seconds > 0.0 ? seconds : 0.0; }
    /// Counts in real time (unscaled) instead of game time.
    void useRealTime() { realTime_ = true; }
    void setOnUpdate(std::function<void(float)> call) {
        onUpdate_ = std::move(call);
        ++onUpdateVersion_;
    }

    /// Frame step 7: writes the value for the clocks' current readings and calls the callback
    /// with it (the value of a value tween, the eased fraction of any other). Nothing happens
    /// during the delay; a tween whose object is gone ends without a call.
    void advance(double gameNow, double realNow);

private:
    void begin(engine::SceneObject& object);
    void write(engine::SceneObject& object, float eased, bool continuous) const;
    void report(float eased);

    std::uint64_t id_;
    engine::Ref<engine::SceneObject> object_;
    TweenTarget target_;
    /// Rotate: the turn of each angle from start to target in degrees, the shorter way round.
    engine::Vec3 turn_{0, 0, 0};
    double duration_;
    std::uint64_t madeFrame_;
    double madeGameTime_;
    double madeRealTime_;
    double delay_ = 0.0;
    Ease ease_ = Ease::Linear;
    LoopMode loop_ = LoopMode::None;
    bool realTime_ = false;
    /// The leg the last write was in (loop mode).
    std::uint64_t leg_ = 0;
    bool begun_ = false;
    bool done_ = false;
    std::function<void(float)> onUpdate_;
    std::uint32_t onUpdateVersion_ = 0;  // counts replacements, to tell one made by the callback
};

}  // namespace tween
