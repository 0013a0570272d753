#include "StateReport.h"

#include <algorithm>
#include <string>
#include <variant>

#include "ComponentWalk.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/StateValues.h"
#include "store/KeyValueStore.h"

namespace app {

namespace {

using ordered = nlohmann::ordered_json;

ordered vector3(const engine::Vec3& v) {
    return ordered::array({v.x, v.y, v.z});
}

ordered pose(const engine::SceneObject& object) {
    const engine::Transform& t = object.transform();
    return {{"active", object.activeInHierarchy()},
            {"position", vector3(t.position())},
            {"euler", vector3(t.localEulerAngles())},
            {"scale", vector3(t.localScale())}};
}

}  // namespace

ordered StateReport::state() const {
    ordered state;
    const engine::Scene* scene = engine_.activeScene();
    state["scene"] = scene ? ordered(scene->name()) : ordered();
    state["time_scale"] = engine_.timeScale();
    state["store"] = store();
    state["values"] = values();
    state["shown"] = shown();
    if (watch_) state["objects"] = objects();
    return state;
}

ordered StateReport::store() const {
    ordered all = ordered::object();
    for (const auto& [key, value] : engine_.service<store::KeyValueStore>().all()) {
        if (const int* number = std::get_if<int>(&value))
            all[key] = *number;
        else
            all[key] = std::get<std::string>(value);
    }
    return all;
}

ordered StateReport::values() const {
    ordered all = ordered::object();
    const nlohmann::json read = values_.readAll(engine_);
    // Texts come from the network too: bytes that are not UTF-8 become U+FFFD instead of
    // failing the run.
    for (const auto& [key, value] : read.items())
        all[key] =
            ordered::parse(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return all;
}

ordered StateReport::shown() const {
    ordered paths = ordered::array();
    const engine::ComponentType* canvas = engine_.registry().find("Canvas");
    if (!canvas) return paths;
    forEachComponent(engine_, [&](engine::Component& c) {
        if (!canvas->isInstance(c) || !c.object().activeInHierarchy()) return;
        for (const auto& child : c.object().children())
            if (child->activeInHierarchy()) paths.push_back(child->path());
    });
    return paths;
}

ordered StateReport::objects() const {
    ordered all = ordered::object();
    for (const std::string& path : *watch_) {
        const engine::SceneObject* object = watched(path);
        all[path] = object ? pose(*object) : ordered();
    }
    return all;
}

/// Of the objects with that path, one active in the hierarchy if any, and of those the last: a
/// copy is placed after its original, so a copied level template is found by its copy's path
/// (the template itself is kept hidden).
const engine::SceneObject* StateReport::watched(const std::string& path) const {
    const std::vector<engine::SceneObject*> found = engine_.findObjects(path, false);
    const auto active = std::find_if(found.rbegin(), found.rend(),
                                     [](engine::SceneObject* o) { return o->activeInHierarchy(); });
    if (active != found.rend()) return *active;
    return found.empty() ? nullptr : found.back();
}

}  // namespace app
