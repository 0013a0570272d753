#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace physics {
class Rigidbody;
}

namespace game {

/// On its first frame, snaps `Mrigid`'s object to its parent's origin.
class myrigids : public engine::Component {
public:
    engine::Ref<physics::Rigidbody> Mrigid;

    void reflect(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
};

}  // namespace game
