/*
 * Runs the frame loop and owns the scenes: at most one active scene, and a persistent one that
 * survives loads. A load requested by the game is only recorded, and the end of runFrame performs
 * the switch, building the new scene before the old one is torn down. Destroyed objects leave
 * their scene tree at once but wait in destroyed_ until the end of the frame or a scene unload, so
 * that code still running on them keeps valid memory. Objects made at run time are built detached
 * and then go through place, which attaches them.
 */
#include "Engine.h"

#include <algorithm>
#include <atomic>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ContentError.h"
#include "SceneLoader.h"

namespace engine {

namespace {

Engine* gCurrent = nullptr;

std::vector<std::string> readBuildList(const std::filesystem::path& contentDir) {
    const auto file = contentDir / "scenes" / "build.json";
    std::ifstream in(file);
    // A missing file is allowed: the list stays empty, and buildIndexOf then gives -1 for each
    // name.
    if (!in) return {};
    // With exceptions off, malformed JSON gives a discarded value, which is not an array and so
    // ends in the same error as a wrong type.
    const auto list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_array()) throw ContentError(file.string() + ": must be an array of scene names");
    std::vector<std::string> names;
    for (const auto& name : list) {
        if (!name.is_string())
            throw ContentError(file.string() + ": must be an array of scene names");
        names.push_back(name.get<std::string>());
    }
    return names;
}

// Walks depth first, adding a parent before its children. An object that is skipped ends the
// descent, so its whole subtree is skipped with it.
void collect(SceneObject& object, std::string_view name, bool activeOnly,
             std::vector<SceneObject*>& out) {
    if (object.isDestroyed() || (activeOnly && !object.activeInHierarchy())) return;
    if (object.name() == name) out.push_back(&object);
    for (const auto& child : object.children()) collect(*child, name, activeOnly, out);
}

// Matches one path segment per level: for "car/body/wheel" an object named "car" passes
// "body/wheel" on to its children. Siblings that share a name are all followed, so one path can
// give several results.
void collectPath(SceneObject& object, std::string_view path, bool activeOnly,
                 std::vector<SceneObject*>& out) {
    if (object.isDestroyed() || (activeOnly && !object.activeInHierarchy())) return;
    const auto slash = path.find('/');
    if (object.name() != path.substr(0, slash)) return;
    if (slash == std::string_view::npos) {
        out.push_back(&object);
        return;
    }
    for (const auto& child : object.children())
        collectPath(*child, path.substr(slash + 1), activeOnly, out);
}

}  // namespace

// Members are initialised in declaration order, so contentDir_ is already set when the build list
// and the asset store read it; settings.contentDir has been moved from by then.
Engine::Engine(EngineSettings settings)
    : contentDir_(std::move(settings.contentDir)),
      buildScenes_(readBuildList(contentDir_)),
      assets_(contentDir_),
      random_(settings.seed),
      clock_(settings.clock),
      loader_(std::make_unique<SceneLoader>(*this)),
      persistent_(std::make_unique<Scene>("persistent", -1)),
      screenWidth_(settings.screenWidth),
      screenHeight_(settings.screenHeight) {
    persistent_->running_ = true;
    if (settings.assetShelf) assets_.useShelf(std::move(settings.assetShelf));
    // Set last, so that a bad build list, which throws earlier, leaves the previous engine
    // current.
    gCurrent = this;
}

Engine::~Engine() {
    // With the list empty, unloadActive below calls no sceneUnloading hooks.
    systems_.clear();
    unloadActive();
    for (const auto& root : persistent_->roots_) lifecycle_.destroy(*root);
    destroyed_.clear();
    persistent_.reset();
    // Last: components may use services until they are gone.
    while (!services_.empty()) {
        // Newest service first. The slot is cleared before the service goes, so findService called
        // from its destructor gives none instead of the dying service.
        serviceBySlot_[services_.back().first] = nullptr;
        services_.pop_back();
    }
    // A newer engine may have become current since; it then stays so.
    if (gCurrent == this) gCurrent = nullptr;
}

std::size_t Engine::newServiceSlot() {
    static std::atomic<std::size_t> next{0};
    // Atomic, so two service types first used on different threads still get different slots.
    return next++;
}

Engine* Engine::current() {
    return gCurrent;
}

void Engine::syncClocks() {
    sequences_.setClock(frame_, gameTime_, realTime_);
    // Fed with real time, so neither the time scale nor the cap on game frame time affects it.
    clock_.setElapsed(realTime_);
}

void Engine::runFrame(double realFrameTime) {
    // 1. time
    ++frame_;
    realFrameTime_ = realFrameTime;
    realTime_ += realFrameTime;
    // With the cap at 1/3 s, a 2 s stall at time scale 0.5 advances game time by 1/6 s, while real
    // time moves on by the full 2 s.
    gameFrameTime_ = std::min(realFrameTime, kMaxGameFrameTime) * timeScale_;
    gameTime_ += gameFrameTime_;
    syncClocks();
    // An asynchronous load requested during frame 10 becomes ready here in frame 11 and switches
    // at the end of that frame, so the game can see 0.9 for a frame. A plain load requested in
    // frame 10 switches at the end of frame 10.
    if (pendingLoad_ && pendingLoad_->async && !pendingLoad_->readyToSwitch) {
        pendingLoad_->async->state_->progress = 0.9f;
        pendingLoad_->readyToSwitch = true;
    }

    // 2. input, then work posted from other threads
    forEachSystem([](EngineSystem& s) { s.input(); });
    dispatcher_.runPosted();

    // 3. first-frame steps
    lifecycle_.runFirstFrameSteps();

    // 4. physics, in whole fixed steps of game time
    const int steps = fixedSteps_.advance(gameFrameTime_);
    // Each round is finished, reports included, before the next begins, so what a report handler
    // destroys or moves is already changed when the next step runs.
    for (int i = 0; i < steps; ++i) {
        lifecycle_.runPhysicsSteps();
        forEachSystem([](EngineSystem& s) { s.stepWorld(kFixedStep); });
        forEachSystem([](EngineSystem& s) { s.deliverReports(); });
    }

    // 5. every-frame steps
    lifecycle_.runUpdates();

    // 6. scheduled calls, then sequences
    scheduler_.runDue(frame_, gameTime_);
    sequences_.resumeDue();

    // 7. tweens
    forEachSystem([this](EngineSystem& s) { s.advanceTimed(gameFrameTime_, realFrameTime_); });

    // 8. after-all-updates steps
    lifecycle_.runLateUpdates();

    // 9. render
    forEachSystem([](EngineSystem& s) { s.render(); });

    // 10. free what was destroyed, then switch scene
    std::erase(systems_, nullptr);
    lifecycle_.compact();
    freeDestroyed();
    if (pendingLoad_ && (!pendingLoad_->async || pendingLoad_->readyToSwitch)) {
        // Taken out before the switch, because steps of the new scene may request another load.
        // That request then stays pending for a later frame instead of being cleared here.
        PendingLoad load = std::move(*pendingLoad_);
        pendingLoad_.reset();
        try {
            switchScene(load.scene);
        } catch (const ContentError& e) {
            loadError_ = e.what();
            log_.write(std::string("scene load failed: ") + e.what());
            if (load.async) load.async->fail(e.what());
            return;
        }
        if (load.async) {
            load.async->state_->progress = 1.0f;
            load.async->state_->done = true;
        }
    }
}

// Gives the first position when a name is listed twice. A scene outside the build list has index
// -1 but can still be loaded by name.
int Engine::buildIndexOf(std::string_view name) const {
    auto it = std::find(buildScenes_.begin(), buildScenes_.end(), name);
    return it == buildScenes_.end() ? -1 : static_cast<int>(it - buildScenes_.begin());
}

std::unique_ptr<Scene> Engine::buildScene(const std::string& name) {
    const auto file = contentDir_ / "scenes" / (name + ".json");
    // The name must be that of a file directly in scenes/, so "a/b" is refused even if such a file
    // exists.
    if (name.empty() || name.find('/') != std::string::npos || !std::filesystem::exists(file))
        throw ContentError("no scene named '" + name + "' (" + file.string() + ")");
    return loader_->loadScene(file, name, buildIndexOf(name));
}

void Engine::startScene(std::string_view name) {
    switchScene(std::string(name));
}

void Engine::switchScene(const std::string& name) {
    // Build first, so a scene with bad content leaves the running one in place.
    auto scene = buildScene(name);
    unloadActive();
    active_ = std::move(scene);
    active_->running_ = true;
    forEachSystem([this](EngineSystem& s) { s.sceneStarted(*active_); });
    // Activation runs component steps that may add or remove roots, so it works from a copy of the
    // list rather than from roots_ itself.
    std::vector<SceneObject*> roots;
    for (const auto& root : active_->roots_) roots.push_back(root.get());
    lifecycle_.activate(roots);
}

void Engine::unloadActive() {
    if (!active_) return;
    forEachSystem([this](EngineSystem& s) { s.sceneUnloading(*active_); });
    // All roots run their destroyed steps before any is freed, so those steps can still reach
    // objects under other roots.
    for (const auto& root : active_->roots_) lifecycle_.destroy(*root);
    for (auto& root : active_->roots_) destroyed_.push_back(std::move(root));
    active_->roots_.clear();
    active_.reset();
    lifecycle_.compact();
    freeDestroyed();
}

void Engine::freeDestroyed() {
    destroyed_.clear();
}

void Engine::requestLoad(std::string scene, std::optional<AsyncLoad> async) {
    // Only the last request of a frame switches; an earlier asynchronous one must still end.
    if (pendingLoad_ && pendingLoad_->async)
        pendingLoad_->async->fail("replaced by the load of '" + scene + "'");
    pendingLoad_ = PendingLoad{std::move(scene), std::move(async), false};
}

void Engine::loadScene(std::string_view name) {
    requestLoad(std::string(name), std::nullopt);
}

void Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes_.size())) {
        // Logged rather than thrown; a load that is already pending stays in place.
        log_.write("no scene at build index " + std::to_string(buildIndex));
        return;
    }
    loadScene(buildScenes_[static_cast<std::size_t>(buildIndex)]);
}

AsyncLoad Engine::loadSceneAsync(std::string_view name) {
    AsyncLoad load;
    // The request keeps a copy of the handle, through which runFrame reports progress and the end
    // of the load.
    requestLoad(std::string(name), load);
    return load;
}

AsyncLoad Engine::loadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes_.size())) {
        const std::string why = "no scene at build index " + std::to_string(buildIndex);
        log_.write(why);
        AsyncLoad failed;
        // The handle has already failed when the caller gets it, so code waiting on it sees an end
        // although nothing was requested.
        failed.fail(why);
        return failed;
    }
    return loadSceneAsync(buildScenes_[static_cast<std::size_t>(buildIndex)]);
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> scenes;
    if (active_) scenes.push_back(active_.get());
    scenes.push_back(persistent_.get());
    return scenes;
}

void Engine::moveToScene(SceneObject& object, Scene* scene) {
    object.scene_ = scene;
    for (const auto& child : object.children_) moveToScene(*child, scene);
}

void Engine::keepAcrossLoads(SceneObject& object) {
    SceneObject& root = object.root();
    // Nothing to do for a root that is already persistent, belongs to no scene or is destroyed.
    if (root.scene_ == persistent_.get() || !root.scene_ || root.destroyed_) return;
    // Only ownership changes hands: no lifecycle call is made here, so the components are neither
    // destroyed nor started again by the move.
    auto owned = root.scene_->removeRoot(root);
    if (!owned) return;
    persistent_->addRoot(std::move(owned));
}

SceneObject& Engine::place(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    if (parent) return parent->addChild(std::move(object));
    Scene& scene = active_ ? *active_ : *persistent_;
    SceneObject& added = scene.addRoot(std::move(object));
    // A root has no parent that could be inactive, so its own flag decides. An inactive root is
    // placed without running any steps.
    if (added.activeSelf_) lifecycle_.activate(added);
    return added;
}

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    return place(std::make_unique<SceneObject>(*this, std::move(name)), parent);
}

SceneObject& Engine::instantiate(const SceneObject& original, SceneObject* parent) {
    // The loader finishes the object before place attaches it, so a ContentError from the loader
    // leaves the scene tree as it was.
    if (original.deferredPrefab()) return place(loader_->buildDeferred(original), parent);
    return place(loader_->clone(original), parent);
}

SceneObject& Engine::instantiatePrefab(std::string_view prefab, SceneObject* parent) {
    return place(loader_->buildPrefab(prefab), parent);
}

void Engine::destroy(SceneObject& object) {
    if (object.destroyed_) return;
    // Runs before the object is detached, so its steps still find their parent and scene.
    lifecycle_.destroy(object);
    std::unique_ptr<SceneObject> owned;
    if (SceneObject* parent = object.parent_) {
        auto& siblings = parent->children_;
        // Searched only after the destroyed steps, which may have changed the list of siblings.
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&object](const auto& c) { return c.get() == &object; });
        if (it != siblings.end()) {
            owned = std::move(*it);
            siblings.erase(it);
        }
    } else if (object.scene_) {
        owned = object.scene_->removeRoot(object);
    }
    // The memory stays valid until freeDestroyed, so a component may destroy its own object and
    // return normally.
    if (owned) destroyed_.push_back(std::move(owned));
}

std::vector<SceneObject*> Engine::findObjects(std::string_view path, bool activeOnly) const {
    std::vector<SceneObject*> found;
    // "wheel" is searched at every depth, while "car/wheel" must start at a root named "car".
    const bool byName = path.find('/') == std::string_view::npos;
    for (Scene* scene : loadedScenes()) {
        for (const auto& root : scene->roots()) {
            if (byName) {
                collect(*root, path, activeOnly, found);
            } else {
                collectPath(*root, path, activeOnly, found);
            }
        }
    }
    return found;
}

void Engine::addSystem(EngineSystem& system) {
    // A walk in progress fixed its count at the start, so a system added from a hook gets its
    // first turn in the next walk. There is no check for duplicates: a system added twice is
    // called twice.
    systems_.push_back(&system);
}

// forEachSystem skips the gap, so a system removed by an earlier hook is not called later in the
// same walk.
void Engine::removeSystem(EngineSystem& system) {
    // Left as a gap so a walk in progress keeps its places; dropped at the end of the frame.
    std::replace(systems_.begin(), systems_.end(), &system, static_cast<EngineSystem*>(nullptr));
}

}  // namespace engine
