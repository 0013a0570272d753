#pragma once

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace app {

/// Visits every live component below `object`, depth first, active or not.
template <class Visit>
void forEachComponent(engine::SceneObject& object, const Visit& visit) {
    if (object.isDestroyed()) return;
    for (const auto& c : object.components())
        if (c->isAlive()) visit(*c);
    for (const auto& child : object.children()) forEachComponent(*child, visit);
}

/// Visits every live component of the loaded scenes.
template <class Visit>
void forEachComponent(const engine::Engine& e, const Visit& visit) {
    for (engine::Scene* scene : e.loadedScenes())
        for (const auto& root : scene->roots()) forEachComponent(*root, visit);
}

}  // namespace app
