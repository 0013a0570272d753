#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "render/MeshShape.h"

namespace render {

class Material;

/// Draws a shape (MeshShape) with its object's transform while it is enabled and its object is
/// active in the hierarchy. Each material draws the whole shape, in order (later ones over
/// earlier ones); a missing (none) material draws nothing.
///
/// The scene gives shared materials (assets every renderer naming them draws alike). The first
/// call of materials() or material() replaces what this renderer draws by its own copies of
/// them, so changing a colour or texture offset there affects this renderer only. The copies
/// are run-time state: copying the object (instantiate) gives the copy the shared materials.
class MeshRenderer : public engine::Component {
public:
    using Materials = std::vector<std::shared_ptr<Material>>;

    /// The shape as set, with every value in a buildable range (MeshShape::bounded).
    MeshShape mesh() const { return mesh_.bounded(); }
    void setMesh(const MeshShape& mesh) { mesh_ = mesh; }

    /// The material assets, unchanged by what is done to this renderer's own copies.
    const Materials& sharedMaterials() const { return shared_; }
    /// Replaces the shared materials; this renderer's own copies are dropped with them.
    void setSharedMaterials(Materials materials);
    /// This renderer's own copies of its shared materials, made on the first call; later calls
    /// return the same copies. A missing (none) material stays none.
    const Materials& materials();
    /// The first of materials(), or none when there is no material.
    Material* material();
    /// Whether materials() made this renderer's own copies.
    bool hasOwnMaterials() const { return ownMade_; }
    /// What the backend draws: the own copies once made, else the shared materials.
    const Materials& drawnMaterials() const { return ownMade_ ? own_ : shared_; }

    void onCreate() override;
    void reflect(engine::FieldVisitor& visitor) override;

private:
    MeshShape mesh_;
    Materials shared_;
    Materials own_;
    bool ownMade_ = false;
};

}  // namespace render
