#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace render {
class MeshRenderer;
class SpriteRenderer;
}  // namespace render
namespace vehicle {
class VehicleController;
}

namespace game {

/// A car's brake and reverse lights: watches the car's vehicle controller every frame,
/// switches the light sprites and tints the rear-light material (this renderer's own copy).
class CarLights : public engine::Component {
public:
    using Sprites = std::vector<engine::Ref<render::SpriteRenderer>>;

    engine::Ref<render::MeshRenderer> lightRenderer;
    /// At least two each; the first two tell whether a set is on.
    Sprites brakeImgs;
    Sprites reverseImgs;

    void reflect(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    void onUpdate() override;

    void BrakeLightsOn();
    void BrakeLightsOff();
    void ReverseLightsOn();
    void ReverseLightsOff();

private:
    void tint(float r, float g, float b);

    /// Found on the first frame on this object or its nearest ancestor that has one.
    engine::Ref<vehicle::VehicleController> carController;
};

}  // namespace game
