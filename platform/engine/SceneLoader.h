#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Engine;
class Scene;
class SceneObject;

/// Builds objects from scene and prefab files, and copies live objects. Everything it returns
/// is detached (in no running scene, no steps run); the engine places it and runs its steps.
/// Throws ContentError on bad content; a failed build leaves nothing behind.
///
/// File format: a scene file is {"objects": [OBJECT, ...]}, a prefab file is one OBJECT.
/// OBJECT: {"name", "tag", "active", "position", "rotation" (Euler degrees), "scale",
///          "components": [{"type": NAME, FIELD: VALUE, ...}], "children": [OBJECT, ...]}
///     or  {"prefab": "levels/level1", and optionally "name", "tag", "active", "position",
///          "rotation", "scale" to override those of the prefab's root, and "deferred"}.
/// "deferred": true (it needs a "name") loads the instance as a placeholder: an object with
/// the name and the values set beside "prefab", no children and no components, whose prefab
/// file is looked for and read only when the placeholder is copied (Engine::instantiate). The copy
/// is the prefab built from its file with the placeholder's values overriding its root's; a copy of
/// a subtree holding a placeholder holds a placeholder. A reference into a placeholder's
/// inside is bad content, since those objects do not exist until it is copied.
/// A reference is a path of names: in a scene file from a root ("Canvas/PausePage"), in a
/// prefab file from the prefab's root ("." is the root itself, "Body/Light" a descendant).
/// A binding is {"target": PATH, "call": "Class.Operation", "arg": VALUE}; an object argument
/// is {"object": PATH}.
class SceneLoader {
public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    std::unique_ptr<Scene> loadScene(const std::filesystem::path& file, std::string name,
                                     int buildIndex);
    std::unique_ptr<SceneObject> buildPrefab(std::string_view prefab);
    /// The prefab a placeholder stands for, built from its file with the placeholder's values.
    std::unique_ptr<SceneObject> buildDeferred(const SceneObject& placeholder);
    std::unique_ptr<SceneObject> clone(const SceneObject& original);

private:
    /// `shelved`: the file is worth keeping on the asset shelf, as a scene file is, read again
    /// for every level. Level templates are not: each is read once per level, and all of them
    /// kept would weigh more than the rest of the program.
    const nlohmann::json& readFile(const std::filesystem::path& file, bool shelved = false);

    Engine& engine_;
    /// Parsed files; scene files are shared with the engines on the same asset shelf, since
    /// content files do not change while the program runs.
    std::map<std::filesystem::path, std::shared_ptr<const nlohmann::json>> files_;
};

}  // namespace engine
