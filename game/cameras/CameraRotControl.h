#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace game {

/// Moves its camera smoothly toward one of a few named poses. Every frame it takes one step
/// toward the pose of `camMode`; the view operations take one step each when called.
class CameraRotControl : public engine::Component {
public:
    enum class CameraMode { far = 0, left = 1, right = 2, defaultt = 3 };

    /// A position and rotation in world space.
    struct Pose {
        engine::Vec3 position{0, 0, 0};
        engine::Quat rotation{1, 0, 0, 0};
    };

    /// The scene's one view camera, set when it is created.
    static inline engine::Ref<CameraRotControl> instance;
    /// `instance`, or when it is none the one in the loaded scenes (then stored).
    static CameraRotControl* Instance();

    /// The poses of the views (world space). No view approaches `leftViewPos`.
    engine::Ref<engine::SceneObject> farViewPos;
    engine::Ref<engine::SceneObject> leftViewPos;
    engine::Ref<engine::SceneObject> rightviewpos;
    /// The camera's own pose on its first frame.
    Pose defaultPos;
    /// Speed factor of the approach: each step closes `moveTime` x the frame time of the way.
    float moveTime = 2.0f;
    CameraMode camMode = CameraMode::defaultt;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onLateUpdate() override;

    void FarView();
    void LeftView();
    void RightView();
    void DefaultView();
    /// 0 takes one step toward the far view; any other count does nothing. `camMode` stays.
    void CameraViews(int viewCount);

private:
    void approach(const engine::SceneObject* view);
    void approach(const Pose& pose);
};

}  // namespace game
