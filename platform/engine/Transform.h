#pragma once

#include <cstdint>
#include <cstring>

#include "Math.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

/// Position, rotation and scale of a scene object, local to its parent. World values are derived
/// through the parent chain when first read after a change of this transform or an ancestor,
/// then kept: reads between changes cost nothing and give the same bits as working them out.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return owner_; }
    Transform* parent() const;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        wrote(p != localPosition_, !sameBits(p, localPosition_));
        localPosition_ = p;
    }
    void setLocalRotation(const Quat& q) {
        const Quat unit = glm::normalize(q);
        wrote(unit != localRotation_, !sameBits(unit, localRotation_));
        localRotation_ = unit;
    }
    void setLocalScale(const Vec3& s) {
        wrote(s != localScale_, !sameBits(s, localScale_));
        localScale_ = s;
    }

    /// Marks the latest change as continuous motion (a tween's step), not a jump: physics then
    /// moves a body here with the velocity that motion implies and carries what rests on it.
    /// Any later set makes the next change a jump again (a teleport).
    void markContinuousMotion() { continuousMotion_ = true; }
    bool continuousMotion() const { return continuousMotion_; }
    /// Counts writes of the local pose: while it stays the same the pose has not been written,
    /// so a watcher can skip comparing it.
    std::uint32_t writes() const { return writes_; }
    /// Tells the engine's list of changes that this transform's place in the world changed
    /// without a write of its pose (it got another parent).
    void noteChange();
    /// The parent chain changed (another parent, or none): world values kept here and below
    /// are worked out again on their next read.
    void forgetWorld() const;

    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) {
        const Quat turned = quatFromEuler(degrees);  // a product of unit turns: already unit
        wrote(turned != localRotation_, !sameBits(turned, localRotation_));
        localRotation_ = turned;
    }

    Vec3 position() const { return world().position; }
    Quat rotation() const { return world().rotation; }
    Vec3 lossyScale() const { return world().lossyScale; }
    /// The three above at once.
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 lossyScale;
    };
    WorldPose worldPose() const { return world(); }
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    /// What setPosition and setRotation work out from a parent (none: the world), kept to
    /// place several of its children in a row without working it out again for each.
    struct ParentFrame {
        const Transform* parent = nullptr;
        glm::mat4 toParent{1.0f};
        Quat inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
        static ParentFrame of(const Transform* parent);
    };
    /// setPosition then setRotation, bit for bit, with `frame` made of this transform's parent.
    void setPose(const Vec3& world, const Quat& worldRotation, const ParentFrame& frame);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

    /// Local-to-world matrix (translation, rotation, scale of the whole parent chain).
    glm::mat4 localToWorld() const { return toWorld(); }
    /// Its inverse: world to this transform's local space.
    glm::mat4 worldToLocal() const { return fromWorld(); }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

    /// Moves by `delta`, read along the object's own axes (Self) or the world axes.
    void translate(const Vec3& delta, Space space = Space::Self);
    /// Turns by Euler angles in degrees about the object's own axes (Self) or the world axes.
    void rotate(const Vec3& degrees, Space space = Space::Self);
    /// Turns the object about a world point and axis by `degrees`, moving and rotating it.
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    /// Turns the object so that +Z points at `target`, +Y toward `worldUp`.
    void lookAt(const Vec3& target, const Vec3& worldUp = Vec3{0, 1, 0});
    void lookAt(const Transform& target, const Vec3& worldUp = Vec3{0, 1, 0}) {
        lookAt(target.position(), worldUp);
    }

private:
    friend class TransformChanges;

    SceneObject& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    bool continuousMotion_ = false;
    std::uint32_t writes_ = 0;
    /// Where the engine's list of changes holds this transform (its index + 1), 0 when it does
    /// not: a transform is listed once however often it changes.
    std::uint32_t changeSlot_ = 0;

    /// Which world values are kept (bits of kKept...). Whatever is kept here is kept by the
    /// parent too, so forgetting can stop at a transform that keeps nothing.
    static constexpr std::uint8_t kKeptPose = 1;
    static constexpr std::uint8_t kKeptMatrix = 2;
    static constexpr std::uint8_t kKeptInverse = 4;
    mutable std::uint8_t kept_ = 0;
    mutable WorldPose world_{};
    mutable glm::mat4 toWorld_{1.0f};
    mutable glm::mat4 fromWorld_{1.0f};

    const WorldPose& world() const {
        if (!(kept_ & kKeptPose)) workOutWorld();
        return world_;
    }
    void workOutWorld() const;
    const glm::mat4& toWorld() const;
    const glm::mat4& fromWorld() const;

    template <class T>
    static bool sameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }

    /// `changed`: the new value differs from the old, so the world may see a move. `rewritten`:
    /// its bits differ (a zero's sign too), so kept world values no longer hold.
    void wrote(bool changed, bool rewritten) {
        continuousMotion_ = false;
        ++writes_;
        if (rewritten && kept_ != 0) forgetWorld();
        if (changed && changeSlot_ == 0) noteChange();
    }
};

}  // namespace engine
