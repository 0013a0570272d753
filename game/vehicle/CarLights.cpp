/*
 * Mirrors the car's brake input and driving direction in its light sprites and rear material. No
 * separate on/off state is kept: onUpdate calls a switching method every frame, and that method
 * checks whether its first two sprites are shown, so work is done only on a change. Brake and
 * reverse lights tint the same material, and the latest change decides its colour.
 */
#include "game/vehicle/CarLights.h"

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/SpriteRenderer.h"
#include "vehicle/VehicleController.h"

namespace game {

namespace {

using Sprites = CarLights::Sprites;

// A missing index or empty reference counts as not shown, so a set with fewer than two sprites can
// never count as on.
bool shown(const Sprites& sprites, std::size_t i) {
    return i < sprites.size() && sprites[i] && sprites[i]->object().activeInHierarchy();
}

/// Neither of the first two is shown.
bool off(const Sprites& sprites) {
    // Not the opposite of on(): with just one of the two shown, both are false and the set is left
    // alone.
    return !shown(sprites, 0) && !shown(sprites, 1);
}
/// Both of the first two are shown.
bool on(const Sprites& sprites) {
    return shown(sprites, 0) && shown(sprites, 1);
}

void showAll(const Sprites& sprites, bool show) {
    for (const auto& s : sprites)
        if (s) s->object().setActive(show);
}

}  // namespace

void CarLights::reflect(engine::FieldVisitor& v) {
    v.field("lightRenderer", lightRenderer);
    v.field("brakeImgs", brakeImgs);
    v.field("reverseImgs", reverseImgs);
}

// The search is not repeated: if no controller is found, onUpdate does nothing.
void CarLights::onFirstFrame() {
    for (engine::SceneObject* o = &object(); o && !carController; o = o->parent())
        carController = o->getComponent<vehicle::VehicleController>();
}

void CarLights::onUpdate() {
    vehicle::VehicleController* car = carController.get();
    if (!car) return;
    // An input of 0.05 counts as released, 0.1 as braking.
    if (car->brakeInput() >= 0.1f) {
        BrakeLightsOn();
    } else {
        BrakeLightsOff();
    }
    // Comes after the brakes, so when both sets light in the same frame the material ends up
    // white.
    if (car->direction() == -1) {
        ReverseLightsOn();
    } else {
        ReverseLightsOff();
    }
}

void CarLights::tint(float r, float g, float b) {
    if (!lightRenderer) return;
    if (render::Material* m = lightRenderer->material()) m->setColor({r, g, b, 1.0f});
}

void CarLights::BrakeLightsOn() {
    if (!off(brakeImgs)) return;
    tint(1.0f, 0.0f, 0.0f);
    showAll(brakeImgs, true);
}

void CarLights::BrakeLightsOff() {
    if (!on(brakeImgs)) return;
    tint(0.5f, 0.5f, 0.5f);
    showAll(brakeImgs, false);
}

void CarLights::ReverseLightsOn() {
    if (!off(reverseImgs)) return;
    tint(1.0f, 1.0f, 1.0f);
    showAll(reverseImgs, true);
}

void CarLights::ReverseLightsOff() {
    if (!on(reverseImgs)) return;
    showAll(reverseImgs, false);
}

}  // namespace game
