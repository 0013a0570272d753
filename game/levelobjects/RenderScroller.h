#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace render {
class MeshRenderer;
}

namespace game {

/// Scrolls a texture of the renderer on its object (conveyors, water) by the game time: the
/// offset is the game time since start-up x `AnimationSpeed`, so it stands still while the game
/// is paused and runs at half speed in slow motion. It writes material `indexValue` of the
/// renderer's own copies, keeping the other axis as material 0 has it.
class RenderScroller : public engine::Component {
public:
    /// Scrolling is on.
    bool StartAnimation = true;
    /// Texture offset units per second of game time.
    float AnimationSpeed = 1.0f;
    /// Along U: run in the negative direction.
    bool ToLeft = false;
    /// Along V: run in the negative direction.
    bool backward = false;
    /// Scroll along V (the second axis) instead of U.
    bool front = false;
    /// The offset written last.
    float offset = 0.0f;
    /// Which of the renderer's materials is scrolled.
    int indexValue = 0;

    void reflect(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    void onUpdate() override;

private:
    engine::Ref<render::MeshRenderer> MRender;
};

}  // namespace game
