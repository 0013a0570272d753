/*
 * Registers the shadow with the Drawables service on creation and offers its size as a field.
 */
#include "render/BlobShadow.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "render/Drawables.h"

namespace render {

void BlobShadow::onCreate() {
    engine().service<Drawables>().add(*this);
}

void BlobShadow::reflect(engine::FieldVisitor& visitor) {
    visitor.field("size", size_);
}

}  // namespace render
