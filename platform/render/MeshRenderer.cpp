/*
 * Holds a renderer's shape and two material lists: the shared ones from the scene and private
 * copies made on demand. The flag ownMade_ picks the list in use, so each change to own_ here goes
 * with a change to the flag. onCreate() registers the component with the Drawables service.
 */
#include "render/MeshRenderer.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "render/Drawables.h"
#include "render/Material.h"

namespace render {

void MeshRenderer::setSharedMaterials(Materials materials) {
    shared_ = std::move(materials);
    // Pointers taken earlier from material() may dangle after this.
    own_.clear();
    ownMade_ = false;
}

const MeshRenderer::Materials& MeshRenderer::materials() {
    if (ownMade_) return own_;
    own_.clear();
    own_.reserve(shared_.size());
    // A none entry keeps its place, so both lists match index by index.
    for (const auto& shared : shared_)
        own_.push_back(shared ? std::make_shared<Material>(*shared) : nullptr);
    ownMade_ = true;
    return own_;
}

Material* MeshRenderer::material() {
    const Materials& own = materials();
    return own.empty() ? nullptr : own.front().get();
}

void MeshRenderer::onCreate() {
    engine().service<Drawables>().add(*this);
}

void MeshRenderer::reflect(engine::FieldVisitor& visitor) {
    // The raw values are visited here; mesh() bounds them on reading.
    visitor.field("mesh", mesh_.kind,
                  {{"box", MeshKind::Box},
                   {"cylinder", MeshKind::Cylinder},
                   {"sphere", MeshKind::Sphere},
                   {"wedge", MeshKind::Wedge},
                   {"plane", MeshKind::Plane},
                   {"loopSegment", MeshKind::LoopSegment}});
    visitor.field("size", mesh_.size);
    visitor.field("radius", mesh_.radius);
    visitor.field("height", mesh_.height);
    visitor.field("arc", mesh_.arcDegrees);
    visitor.field("width", mesh_.width);
    visitor.field("thickness", mesh_.thickness);
    visitor.field("segments", mesh_.segments);
    visitor.field("tile", mesh_.tile);
    visitor.field("materials", shared_);
}

}  // namespace render
