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
///          "rotation", "scale" to override those of the prefab's root}.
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
    std::unique_ptr<SceneObject> clone(const SceneObject& original);

private:
    const nlohmann::json& readFile(const std::filesystem::path& file);

    Engine& engine_;
    std::map<std::filesystem::path, nlohmann::json> files_;
};

}  // namespace engine
