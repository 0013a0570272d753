#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

/// A loaded scene: a named list of root objects. Objects are active in the hierarchy only while
/// their scene is running (a scene being built, or the prefab store, never runs).
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// Position in the build list, or -1 for scenes outside it.
    int buildIndex() const { return buildIndex_; }
    bool running() const { return running_; }

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    /// Object by a path of names from a root ("Canvas/PausePage"), first match at each level.
    SceneObject* find(std::string_view path) const;

    /// Takes ownership of a root object; its whole subtree now belongs to this scene.
    SceneObject& addRoot(std::unique_ptr<SceneObject> object);
    /// Hands back the ownership of one of the roots.
    std::unique_ptr<SceneObject> removeRoot(SceneObject& object);

private:
    friend class Engine;

    void adopt(SceneObject& object);

    std::string name_;
    int buildIndex_;
    bool running_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
