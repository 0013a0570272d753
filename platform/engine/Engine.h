#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Asset.h"
#include "AsyncLoad.h"
#include "ComponentRegistry.h"
#include "Dispatcher.h"
#include "EngineService.h"
#include "EngineSystem.h"
#include "Lifecycle.h"
#include "Log.h"
#include "PlatformClock.h"
#include "Random.h"
#include "Scene.h"
#include "SceneObject.h"
#include "Scheduler.h"
#include "SequenceRunner.h"
#include "Time.h"
#include "TransformChanges.h"

namespace engine {

class SceneLoader;

struct EngineSettings {
    /// Holds scenes/ (with build.json, the build order), levels/, cars/ and the other resources.
    std::filesystem::path contentDir;
    std::uint64_t seed = 1;
    PlatformClock clock = PlatformClock::fixed(*PlatformClock::parse("2024-01-01T00:00:00"));
    int screenWidth = 1280;
    int screenHeight = 720;
    /// Shared with other engines of the process: unchanging assets are read once for all.
    std::shared_ptr<AssetShelf> assetShelf;
};

/// The engine: scenes and their objects, the frame loop, time, sequences, scheduled calls and
/// the services the game reaches through it.
///
/// One frame of real frame time dt (`runFrame`):
///  1. real time += dt; game frame time = min(dt, 1/3 s) x time scale; game time += it;
///  2. input systems, then work posted from other threads;
///  3. first-frame steps (repeated until none is pending);
///  4. for each whole fixed step of game time: physics steps, world step, reports;
///  5. every-frame steps;
///  6. due scheduled calls, then due sequences;
///  7. tweens;
///  8. after-all-updates steps;
///  9. render;
/// 10. free what was destroyed, then switch scene if a load was requested.
class Engine {
public:
    explicit Engine(EngineSettings settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine the game's static accessors search (the most recently created one).
    static Engine* current();

    // --- frame and time
    void runFrame(double realFrameTime);
    std::uint64_t frameCount() const { return frame_; }
    double realTime() const { return realTime_; }
    double gameTime() const { return gameTime_; }
    double realFrameTime() const { return realFrameTime_; }
    double gameFrameTime() const { return gameFrameTime_; }
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0.0 ? 0.0 : scale; }

    // --- scenes
    /// Scene names in build order (index 0 is the start-up scene).
    const std::vector<std::string>& buildScenes() const { return buildScenes_; }
    int buildIndexOf(std::string_view name) const;
    /// Loads and starts a scene now, replacing the loaded one (outside a frame: the first scene).
    /// Throws ContentError; the current scene stays when the new one cannot be loaded.
    void startScene(std::string_view name);
    /// Switches at the end of the current frame.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    AsyncLoad loadSceneAsync(std::string_view name);
    AsyncLoad loadSceneAsync(int buildIndex);
    /// The running scene (not the persistent one), or none.
    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    /// Running scenes in search order: the active one, then the persistent one.
    std::vector<Scene*> loadedScenes() const;
    /// Moves the object's root into the persistent scene, which survives every load.
    void keepAcrossLoads(SceneObject& object);
    /// The message of the last scene switch that failed on bad content, if any.
    const std::optional<std::string>& loadError() const { return loadError_; }
    void clearLoadError() { loadError_.reset(); }

    // --- objects
    /// A new root object of the active scene (or of the persistent one when none is loaded).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    /// A copy of `original` and its subtree; references inside the copy point into the copy.
    /// The copy of a placeholder (SceneObject::deferredPrefab) is its prefab, built from the
    /// file with the placeholder's values; throws ContentError when the file is bad.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    /// A copy of a prefab file ("levels/level1" reads content/levels/level1.json).
    SceneObject& instantiatePrefab(std::string_view prefab, SceneObject* parent = nullptr);
    /// Takes effect at once: disabled and destroyed steps, refs read none; freed at frame end.
    void destroy(SceneObject& object);

    /// The first-created component of type T active in the hierarchy in the loaded scenes.
    template <class T>
    T* findComponent() const {
        for (Component* c : lifecycle_.created())
            if (c->isAlive() && c->object().activeInHierarchy())
                if (auto* typed = dynamic_cast<T*>(c)) return typed;
        return nullptr;
    }
    /// Every object in the loaded scenes whose path matches (see Scene::find), or whose name
    /// matches when `path` has no '/'.
    std::vector<SceneObject*> findObjects(std::string_view path, bool activeOnly) const;

    // --- services
    ComponentRegistry& registry() { return registry_; }
    const ComponentRegistry& registry() const { return registry_; }
    Log& log() { return log_; }
    AssetStore& assets() { return assets_; }
    Dispatcher& dispatcher() { return dispatcher_; }
    Random& random() { return random_; }
    PlatformClock& clock() { return clock_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
    const std::filesystem::path& contentDir() const { return contentDir_; }

    /// The engine's one service of type S, made on first use.
    template <class S>
    S& service() {
        static_assert(std::is_base_of_v<EngineService, S>);
        if (S* existing = findService<S>()) return *existing;
        auto made = std::make_unique<S>(*this);
        S& added = *made;
        const std::size_t slot = serviceSlot<S>();
        if (serviceBySlot_.size() <= slot) serviceBySlot_.resize(slot + 1, nullptr);
        serviceBySlot_[slot] = &added;
        services_.emplace_back(slot, std::move(made));
        if constexpr (std::is_base_of_v<EngineSystem, S>) addSystem(added);
        return added;
    }
    /// The service of type S if it was made, else none.
    template <class S>
    S* findService() const {
        const std::size_t slot = serviceSlot<S>();
        return slot < serviceBySlot_.size() ? static_cast<S*>(serviceBySlot_[slot]) : nullptr;
    }

    /// Systems take their turn in the frame in the order they were added; not owned.
    void addSystem(EngineSystem& system);
    void removeSystem(EngineSystem& system);

    // --- used by components
    SequenceRunner& sequences() { return sequences_; }
    Scheduler& scheduler() { return scheduler_; }
    Lifecycle& lifecycle() { return lifecycle_; }
    /// The transforms that changed since its listener last looked.
    TransformChanges& transformChanges() { return transformChanges_; }

private:
    friend class SceneObject;

    struct PendingLoad {
        std::string scene;
        std::optional<AsyncLoad> async;
        bool readyToSwitch = false;
    };

    /// Points the subtree at `scene` (moving between scenes, or joining one when attached).
    static void moveToScene(SceneObject& object, Scene* scene);
    /// Puts a detached object under `parent` or at the root of the active scene, running the
    /// steps of what becomes active.
    SceneObject& place(std::unique_ptr<SceneObject> object, SceneObject* parent);
    /// By index over the systems present when the step began: a hook may make a service that
    /// adds a system, or remove one.
    template <class Hook>
    void forEachSystem(const Hook& hook) {
        const std::size_t count = systems_.size();
        for (std::size_t i = 0; i < count; ++i)
            if (systems_[i]) hook(*systems_[i]);
    }
    void requestLoad(std::string scene, std::optional<AsyncLoad> async);
    void switchScene(const std::string& name);
    void unloadActive();
    void freeDestroyed();
    void syncClocks();
    std::unique_ptr<Scene> buildScene(const std::string& name);

    std::filesystem::path contentDir_;
    std::vector<std::string> buildScenes_;
    ComponentRegistry registry_;
    AssetStore assets_;
    Log log_;
    /// Before the scenes, so that it outlives every transform.
    TransformChanges transformChanges_;
    Dispatcher dispatcher_;
    Random random_;
    PlatformClock clock_;
    Lifecycle lifecycle_;
    SequenceRunner sequences_;
    Scheduler scheduler_;
    FixedStepClock fixedSteps_;
    std::unique_ptr<SceneLoader> loader_;
    std::vector<EngineSystem*> systems_;
    /// Each service type's own small number, the same in every engine: services are found
    /// many times a frame, by an index rather than by comparing type names.
    static std::size_t newServiceSlot();
    template <class S>
    static std::size_t serviceSlot() {
        static const std::size_t slot = newServiceSlot();
        return slot;
    }
    std::vector<std::pair<std::size_t, std::unique_ptr<EngineService>>> services_;
    std::vector<EngineService*> serviceBySlot_;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<SceneObject>> destroyed_;
    std::optional<PendingLoad> pendingLoad_;
    std::optional<std::string> loadError_;

    std::uint64_t frame_ = 0;
    double realTime_ = 0.0;
    double gameTime_ = 0.0;
    double realFrameTime_ = 0.0;
    double gameFrameTime_ = 0.0;
    double timeScale_ = 1.0;
    int screenWidth_;
    int screenHeight_;
};

}  // namespace engine
