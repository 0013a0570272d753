#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace physics {

class CollisionEntry;
class PhysicsWorld;
class Rigidbody;

/// A box in its object's space: `size` and `center` in local units (the object's scale applies;
/// sizes below 1 cm count as 1 cm). A solid box on a Rigidbody's object, or on a descendant
/// with no Rigidbody of its own, is part of that body's one collision object; any other solid
/// box stands alone and moves with its transform. A trigger box (`isTrigger`) is a volume of
/// its own that bodies enter; it pushes nothing.
///
/// It counts only while it is enabled and its object is active in the hierarchy: otherwise it
/// collides with nothing and reports nothing.
class BoxCollider final : public engine::Component {
public:
    BoxCollider();
    ~BoxCollider() override;

    const engine::Vec3& size() const { return size_; }
    void setSize(const engine::Vec3& size);
    const engine::Vec3& center() const { return center_; }
    void setCenter(const engine::Vec3& center);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool isTrigger);

    /// The body whose collision object this box is part of (for a trigger: the body it rides
    /// on), as of the last physics step; none for a box on its own.
    Rigidbody* attachedRigidbody() const { return attachedRigidbody_.get(); }

    void onEnable() override;
    void onDisable() override;
    void reflect(engine::FieldVisitor& visitor) override;

    /// For the physics module: the box's own collision object (made on first use), used
    /// while it is not part of a body.
    CollisionEntry& ownEntry();
    CollisionEntry* ownEntryIfAny() const { return ownEntry_.get(); }
    void setAttachedRigidbody(Rigidbody* body);

private:
    PhysicsWorld& world() const;
    void changed();

    engine::Vec3 size_{1, 1, 1};
    engine::Vec3 center_{0, 0, 0};
    bool isTrigger_ = false;
    engine::Ref<Rigidbody> attachedRigidbody_;
    bool registered_ = false;
    std::unique_ptr<CollisionEntry> ownEntry_;
};

}  // namespace physics
