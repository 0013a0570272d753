#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Transform;

/// The transforms whose local pose or parent changed since the last drain, each once, in the
/// order of their first change: a listener (the physics world) finds what moved in time that
/// grows with what moved, not with everything that could. Nothing is kept until someone listens,
/// so an engine without a listener pays one test per change.
class TransformChanges {
public:
    TransformChanges() = default;
    TransformChanges(const TransformChanges&) = delete;
    TransformChanges& operator=(const TransformChanges&) = delete;

    void listen() { listening_ = true; }
    bool listening() const { return listening_; }

    /// Called by a transform on a change of its own.
    void note(Transform& transform);
    /// Called by a transform that goes away while noted.
    void forget(Transform& transform);
    /// Noted since the last drain (the transform or, through it, everything below it changed).
    static bool isNoted(const Transform& transform);

    /// Hands each noted transform to `visit` (every one is still noted while `visit` runs, so a
    /// visitor can tell that an ancestor changed as well), then forgets them all.
    template <class Visit>
    void drain(Visit&& visit) {
        for (Transform* t : noted_)
            if (t) visit(*t);
        clear();
    }
    std::size_t size() const { return noted_.size(); }

private:
    void clear();

    std::vector<Transform*> noted_;
    bool listening_ = false;
};

}  // namespace engine
