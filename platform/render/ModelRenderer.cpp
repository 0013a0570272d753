/*
 * Registers each renderer with the Drawables service on creation and exposes its model as the
 * field "model".
 */
#include "render/ModelRenderer.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "render/Drawables.h"
#include "render/Model.h"

namespace render {

void ModelRenderer::onCreate() {
    engine().service<Drawables>().add(*this);
}

void ModelRenderer::reflect(engine::FieldVisitor& visitor) {
    visitor.field("model", model_);
}

}  // namespace render
