#pragma once

#include <memory>
#include <utility>

#include "engine/Component.h"

namespace render {

class Model;

/// Draws a model (a .glb file under content/, as "models/car1.glb") with its object's
/// transform while it is enabled and its object is active in the hierarchy: each of the
/// model's primitives with the material the file gives it. No model draws nothing.
class ModelRenderer : public engine::Component {
public:
    const std::shared_ptr<Model>& model() const { return model_; }
    void setModel(std::shared_ptr<Model> model) { model_ = std::move(model); }

    void onCreate() override;
    void reflect(engine::FieldVisitor& visitor) override;

private:
    std::shared_ptr<Model> model_;
};

}  // namespace render
