/*
 * Registers each sprite component with the engine's Drawables service on creation, and hands its
 * sprite and tint to field visitors by name.
 */
#include "render/SpriteRenderer.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "render/Drawables.h"
#include "ui/Sprite.h"

namespace render {

void SpriteRenderer::onCreate() {
    engine().service<Drawables>().add(*this);
}

void SpriteRenderer::reflect(engine::FieldVisitor& visitor) {
    visitor.field("sprite", sprite_);
    visitor.field("color", color_);
}

}  // namespace render
