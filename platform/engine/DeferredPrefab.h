#pragma once

#include <string>

namespace engine {

/// What the placeholder of a deferred prefab instance remembers: the prefab it stands for, and
/// which of its own values the scene file set. Those override the values of the prefab's root
/// when the placeholder is copied (its name always does).
struct DeferredPrefab {
    std::string prefab;  // as in the scene file: "levels/level1"
    bool tag = false;
    bool active = false;
    bool position = false;
    bool rotation = false;
    bool scale = false;
};

}  // namespace engine
