#include "StateReport.h"

#include <string>
#include <variant>

#include "ComponentWalk.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "store/KeyValueStore.h"

namespace app {

using ordered = nlohmann::ordered_json;

ordered StateReport::state() const {
    ordered state;
    const engine::Scene* scene = engine_.activeScene();
    state["scene"] = scene ? ordered(scene->name()) : ordered();
    state["time_scale"] = engine_.timeScale();
    state["store"] = store();
    state["values"] = values();
    state["shown"] = shown();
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
    for (const auto& [key, value] : read.items()) all[key] = ordered::parse(value.dump());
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

}  // namespace app
