/*
 * Turns requests into Tween objects, holds them in one list and advances them together. The
 * request methods describe the change in a TweenTarget and pass it to add, which stamps the tween
 * with an id and the current frame and clock readings. Cancelling only marks a tween as done; the
 * list shrinks in one place, after the pass in advanceTimed, so callbacks can request and cancel
 * while it runs. Handles carry ids and reach their tween through find, which relies on the ids
 * ascending.
 */
#include "Tweens.h"

#include <algorithm>

#include "Tween.h"
#include "TweenTarget.h"
#include "engine/Engine.h"

namespace tween {

namespace {

TweenTarget targetOf(TweenKind kind, engine::Space space) {
    TweenTarget target;
    target.kind = kind;
    target.space = space;
    return target;
}

TweenTarget moveTo(engine::Space space, const engine::Vec3& to) {
    TweenTarget target = targetOf(TweenKind::Move, space);
    target.to = to;
    return target;
}

TweenTarget moveAxisTo(engine::Space space, Axis axis, float to) {
    TweenTarget target = targetOf(TweenKind::MoveAxis, space);
    target.axis = axis;
    // A single coordinate travels in toValue; the vector `to` stays unused for this kind.
    target.toValue = to;
    return target;
}

TweenTarget rotateTarget(engine::Space space, const engine::Vec3& degrees) {
    TweenTarget target = targetOf(TweenKind::Rotate, space);
    target.to = degrees;
    return target;
}

}  // namespace

Tweens::Tweens(engine::Engine& engine) : engine_(engine) {}

Tweens::~Tweens() = default;

TweenHandle Tweens::moveLocal(engine::SceneObject& object, const engine::Vec3& to, double seconds) {
    return add(object, moveTo(engine::Space::Self, to), seconds);
}

TweenHandle Tweens::moveWorld(engine::SceneObject& object, const engine::Vec3& to, double seconds) {
    return add(object, moveTo(engine::Space::World, to), seconds);
}

TweenHandle Tweens::moveLocal(engine::SceneObject& object, Axis axis, float to, double seconds) {
    return add(object, moveAxisTo(engine::Space::Self, axis, to), seconds);
}

TweenHandle Tweens::moveWorld(engine::SceneObject& object, Axis axis, float to, double seconds) {
    return add(object, moveAxisTo(engine::Space::World, axis, to), seconds);
}

TweenHandle Tweens::rotateLocal(engine::SceneObject& object, const engine::Vec3& degrees,
                                double seconds) {
    return add(object, rotateTarget(engine::Space::Self, degrees), seconds);
}

TweenHandle Tweens::rotateWorld(engine::SceneObject& object, const engine::Vec3& degrees,
                                double seconds) {
    return add(object, rotateTarget(engine::Space::World, degrees), seconds);
}

TweenHandle Tweens::rotateTo(engine::SceneObject& object, const engine::Quat& worldRotation,
                             double seconds) {
    TweenTarget target = targetOf(TweenKind::RotateTo, engine::Space::World);
    target.toRotation = glm::normalize(worldRotation);
    return add(object, target, seconds);
}

TweenHandle Tweens::scaleFrom(engine::SceneObject& object, const engine::Vec2& fromXY,
                              double seconds) {
    engine::Transform& t = object.transform();
    TweenTarget target;
    target.kind = TweenKind::ScaleFrom;
    // The current scale has to be read as the end value before the start scale overwrites it. With
    // scale (2, 2, 1) and fromXY (0, 0) the object goes to (0, 0, 1) at once, even if a delay
    // follows, and the end value is (2, 2, 1).
    target.to = t.localScale();
    target.from = {fromXY.x, fromXY.y, target.to.z};
    t.setLocalScale(target.from);
    return add(object, target, seconds);
}

TweenHandle Tweens::value(engine::SceneObject& owner, float from, float to, double seconds) {
    TweenTarget target;
    target.kind = TweenKind::Value;
    target.fromValue = from;
    target.toValue = to;
    return add(owner, target, seconds);
}

void Tweens::cancel(const TweenHandle& handle) {
    // Ids are counted per Tweens, so the same number in another instance names a different tween.
    // A default handle has a null owner and also stops here.
    if (handle.owner_ != this) return;
    if (Tween* t = find(handle.id_)) t->end();
}

void Tweens::cancelAll(const engine::SceneObject& object) {
    // Marks without erasing, so a callback may call this while advanceTimed walks the list.
    for (const auto& t : tweens_)
        if (t->object() == &object) t->end();
}

bool Tweens::isTweening(const engine::SceneObject& object) const {
    // Cancelled tweens can still be listed until the next pass ends, so they are filtered out
    // here.
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&object](const auto& t) { return !t->isOver() && t->object() == &object; });
}

std::size_t Tweens::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->isOver(); }));
}

void Tweens::advanceTimed(double, double) {
    // The engine's clocks already include this frame; reading them (rather than summing the
    // frame times here) keeps tweens on the same time line as waits and scheduled calls.
    const std::uint64_t frame = engine_.frameCount();
    const double gameNow = engine_.gameTime();
    const double realNow = engine_.realTime();
    // Tweens requested by callbacks during the pass are appended beyond `count` and wait for
    // the next frame; each Tween stays at its address while callbacks grow the list.
    const std::size_t count = tweens_.size();
    // Walks by index, as a callback's request may reallocate the vector and invalidate iterators.
    for (std::size_t i = 0; i < count; ++i) {
        Tween& t = *tweens_[i];
        // A tween made in frame 10 is skipped while the count is 10 and first advances at 11. The
        // isDone test leaves out tweens cancelled since the last pass or by an earlier callback in
        // this one.
        if (t.madeFrame() < frame && !t.isDone()) t.advance(gameNow, realNow);
    }
    // An orphan made in this frame goes in the next pass, once `advance` has seen it.
    std::erase_if(tweens_, [](const auto& t) { return t->isDone(); });
}

TweenHandle Tweens::add(engine::SceneObject& object, const TweenTarget& target, double seconds) {
    // Ids only grow and new tweens go to the back, which keeps the list sorted for the binary
    // search in find. Counting starts at 1, so the 0 of a default handle is not given out.
    const std::uint64_t id = nextId_++;
    tweens_.push_back(std::make_unique<Tween>(id, object, target, seconds, engine_.frameCount(),
                                              engine_.gameTime(), engine_.realTime()));
    return TweenHandle(*this, id);
}

Tween* Tweens::find(std::uint64_t id) const {
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const auto& t, std::uint64_t key) { return t->id() < key; });
    // lower_bound gives the first id not below the one sought: with 3, 5 and 8 listed, a search
    // for 6 lands on 8, so the id must still be compared.
    if (it == tweens_.end() || (*it)->id() != id || (*it)->isOver()) return nullptr;
    return it->get();
}

}  // namespace tween
