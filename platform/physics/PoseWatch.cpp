/*
 * Detects changes of local pose along a parent chain by holding a snapshot per link and comparing
 * it with the live transforms. The reset step walks from the watched object up to the stop and
 * stores the snapshots; poll walks the same way again, compares link by link and starts over when
 * the chain differs. Write counters keep a quiet poll cheap, since poses are compared only after a
 * counter has changed.
 */
#include "PoseWatch.h"

#include "engine/SceneObject.h"

namespace physics {

PoseWatch::Link PoseWatch::capture(const engine::SceneObject& object) {
    const engine::Transform& t = object.transform();
    return {&object, t.localPosition(), t.localRotation(), t.localScale(), t.writes()};
}

void PoseWatch::reset(const engine::SceneObject& object, const engine::SceneObject* stop) {
    watched_ = &object;
    stop_ = stop;
    links_ = 0;
    more_.clear();
    for (const engine::SceneObject* o = &object; o && o != stop; o = o->parent()) {
        if (links_ == 0) {
            first_ = capture(*o);
        } else {
            more_.push_back(capture(*o));
        }
        ++links_;
    }
}

void PoseWatch::check(Link& link, Change& change) {
    const engine::Transform& t = link.object->transform();
    if (t.writes() == link.writes) return;
    // Stored even if the values turn out equal, so a write of the same pose is compared just once.
    link.writes = t.writes();
    const bool moved = t.localPosition() != link.position || t.localRotation() != link.rotation;
    const bool rescaled = t.localScale() != link.scale;
    if (!moved && !rescaled) return;
    change.moved = change.moved || moved;
    change.rescaled = change.rescaled || rescaled;
    // One jump among the changed links makes the whole change a jump.
    change.continuous = change.continuous && t.continuousMotion();
    link = capture(*link.object);
}

PoseWatch::Change PoseWatch::poll() {
    Change change;
    if (!watched_) return change;
    // Each cached pointer is only compared, never followed before it matched the live chain
    // walked from the watched object: an ancestor that went away is a change of parent.
    const engine::SceneObject* o = watched_;
    for (std::size_t i = 0; i < links_; ++i) {
        Link& l = link(i);
        if (o != l.object) {
            change.reparented = true;
            break;
        }
        check(l, change);
        o = o->parent();
    }
    // All links matched, but the chain may go on past its old end: with a null stop, a root that
    // gained a parent leaves o non-null here.
    if (!change.reparented && o != stop_) change.reparented = true;
    if (change.reparented) {
        change.moved = true;
        change.continuous = false;
        change.rescaled = true;
        reset(*watched_, stop_);
    }
    return change;
}

void PoseWatch::acceptOwnPose() {
    // Only the first link is taken; a change of an ancestor is still reported by the next poll.
    if (links_ > 0) first_ = capture(*watched_);
}

}  // namespace physics
