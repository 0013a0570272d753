#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"

namespace game {

/// A far-shot volume: when the player's car drives in, it cuts to one of its shot cameras,
/// lights its effects, may slow the whole game down for a moment, and then returns to the main
/// car camera. Every entry runs its own shot; a running shot is never stopped.
class CameraFarControll : public engine::Component {
public:
    /// Global time scale while a shot runs in slow motion.
    static constexpr double kSlowMotionScale = 0.2;
    /// Seconds of game time from the entry to the effects, and from normal time to the cut back.
    static constexpr double kLeadSeconds = 0.5;
    static constexpr double kTailSeconds = 0.5;

    /// Index into `cameras` of the shot camera to use.
    int camnum = 0;
    /// The shot cameras, kept hidden until a shot.
    std::vector<engine::Ref<engine::SceneObject>> cameras;
    /// The object of the level's main camera, taken on the first frame.
    engine::Ref<engine::SceneObject> mainCarCamera;
    bool useSlowMotion = false;
    /// Seconds of game time between the effects and the return to normal time.
    float normalTimeScaleDelay = 0.8f;
    /// The shot camera in use; copied from `camnum` when a shot starts.
    int randomCameraInt = 0;
    /// Parent of the shot's effect objects; may be none.
    engine::Ref<engine::SceneObject> fireParticlesParent;
    /// The children of `fireParticlesParent`, collected on the first frame.
    std::vector<engine::Ref<engine::SceneObject>> effectsList;

    void reflect(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    void onTriggerEnter(engine::Component& other) override;

private:
    engine::Sequence CamEffect();
    void TimeSlowDown();
    void TimeReset();
    void ResetCamPos();

    /// The shot camera at `index`, none when the index is outside `cameras`.
    engine::SceneObject* shotCamera(int index) const;
    void setMainCameraEnabled(bool enabled);
};

}  // namespace game
