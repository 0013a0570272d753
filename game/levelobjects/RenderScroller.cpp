/*
 * Moves one material's texture offset along a single axis each frame. The renderer is looked up
 * once on the first frame and then reused by every update. An update passes its checks first and
 * writes last, so a frame that fails a check changes neither the material nor the stored offset.
 */
#include "game/levelobjects/RenderScroller.h"

#include <cstddef>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"

namespace game {

void RenderScroller::reflect(engine::FieldVisitor& v) {
    v.field("StartAnimation", StartAnimation);
    v.field("AnimationSpeed", AnimationSpeed);
    v.field("ToLeft", ToLeft);
    v.field("backward", backward);
    v.field("front", front);
    v.field("offset", offset);
    v.field("indexValue", indexValue);
}

void RenderScroller::onFirstFrame() {
    MRender = object().getComponent<render::MeshRenderer>();
}

void RenderScroller::onUpdate() {
    render::MeshRenderer* renderer = MRender.get();
    if (!renderer || !StartAnimation) return;
    const render::MeshRenderer::Materials& materials = renderer->materials();
    // An index naming no material, or a missing material, leaves the renderer as it is.
    if (indexValue < 0 || static_cast<std::size_t>(indexValue) >= materials.size()) return;
    render::Material* first = materials.front().get();
    render::Material* scrolled = materials[static_cast<std::size_t>(indexValue)].get();
    if (!first || !scrolled) return;

    // Computed afresh from the clock and not added up, so the sign flips below cannot pile up from
    // frame to frame. At 3 s and speed 0.5 the offset is 1.5, or -1.5 when reversed.
    offset = static_cast<float>(engine().gameTime()) * AnimationSpeed;
    const engine::Vec2 kept = first->mainTextureOffset();
    if (front) {
        if (backward) offset = -offset;
        scrolled->setMainTextureOffset({kept.x, offset});
    } else {
        if (ToLeft) offset = -offset;
        scrolled->setMainTextureOffset({offset, kept.y});
    }
}

}  // namespace game
