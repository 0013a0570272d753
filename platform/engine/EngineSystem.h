#pragma once

namespace engine {

class Scene;

/// A part of the platform that takes its turn in the frame (input, physics world, tweens,
/// drawing, the headless runner). Every hook runs on the main thread.
///
/// Physics contract: during `stepWorld` and `deliverReports` systems may read and write bodies
/// and transforms; report handlers may hide, destroy or move objects, which the system must
/// tolerate for the reports still to come in that step.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    /// Frame step 2, before work posted from other threads runs.
    virtual void input() {}
    /// Frame step 4, once per fixed step after the components' physics steps.
    virtual void stepWorld(double stepSeconds) { (void)stepSeconds; }
    /// Frame step 4, after each world step: trigger and collision reports.
    virtual void deliverReports() {}
    /// Frame step 7: tweens and other timed playback (sounds) advance, game-time ones by
    /// `gameFrameTime`, real-time ones by `realFrameTime`.
    virtual void advanceTimed(double gameFrameTime, double realFrameTime) {
        (void)gameFrameTime;
        (void)realFrameTime;
    }
    /// Frame step 9 (the window build).
    virtual void render() {}
    /// A scene has become the running one; its creation and enabled steps run right after.
    virtual void sceneStarted(Scene& scene) { (void)scene; }
    /// A scene is about to be unloaded; its objects are still there.
    virtual void sceneUnloading(Scene& scene) { (void)scene; }
};

}  // namespace engine
