/*
 * Forwards chained settings to a tween known only by owner and id: the setters look it up afresh,
 * change it if it is still running, and return the same handle for the next call.
 */
#include "TweenHandle.h"

#include <utility>

#include "Tween.h"
#include "Tweens.h"

namespace tween {

Tween* TweenHandle::tween() const {
    // A default handle has no owner, and find returns null for a tween that is over, so one null
    // check covers both.
    return owner_ ? owner_->find(id_) : nullptr;
}

TweenHandle& TweenHandle::ease(Ease curve) {
    if (Tween* t = tween()) t->setEase(curve);
    return *this;
}

TweenHandle& TweenHandle::loop(LoopMode mode) {
    if (Tween* t = tween()) t->setLoop(mode);
    return *this;
}

TweenHandle& TweenHandle::delay(double seconds) {
    if (Tween* t = tween()) t->setDelay(seconds);
    return *this;
}

TweenHandle& TweenHandle::realTime() {
    if (Tween* t = tween()) t->useRealTime();
    return *this;
}

TweenHandle& TweenHandle::onUpdate(std::function<void(float)> call) {
    if (Tween* t = tween()) t->setOnUpdate(std::move(call));
    return *this;
}

}  // namespace tween
