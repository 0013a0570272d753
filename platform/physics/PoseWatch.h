#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {
class SceneObject;
}

namespace physics {

/// Internal to the physics module. Remembers the local pose of every object on a parent chain
/// (an object and its ancestors up to, not including, a stop object) so that a change of any of
/// them is seen without computing world poses, and tells a tween's continuous motion (every
/// changed link marked so) from a jump. Polled for every collision object on every step, so
/// the common chain of one link is kept inline.
class PoseWatch {
public:
    struct Change {
        bool moved = false;
        /// Every link that moved was last written as continuous motion.
        bool continuous = true;
        bool rescaled = false;
        /// The chain itself changed (an object on it got another parent).
        bool reparented = false;

        bool any() const { return moved || rescaled || reparented; }
    };

    /// Watches `object` and its ancestors below `stop` (none: up to the scene root).
    void reset(const engine::SceneObject& object, const engine::SceneObject* stop);
    /// What changed since the last poll or reset; the chain as it is now is remembered.
    Change poll();
    /// Takes the watched object's own local pose as seen (physics has just written it).
    void acceptOwnPose();

private:
    struct Link {
        const engine::SceneObject* object = nullptr;
        engine::Vec3 position{0, 0, 0};
        engine::Quat rotation{1, 0, 0, 0};
        engine::Vec3 scale{1, 1, 1};
        std::uint32_t writes = 0;
    };

    static Link capture(const engine::SceneObject& object);
    /// Compares one link with its object (which is `link.object`) and takes its pose.
    static void check(Link& link, Change& change);
    Link& link(std::size_t i) { return i == 0 ? first_ : more_[i - 1]; }

    const engine::SceneObject* watched_ = nullptr;
    const engine::SceneObject* stop_ = nullptr;
    std::size_t links_ = 0;
    Link first_;
    std::vector<Link> more_;
};

}  // namespace physics
