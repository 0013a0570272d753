#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "ui/Rect.h"

namespace input {
struct Touch;
}

namespace game {

/// The garage's orbit camera. It sits on the orbit pivot, whose first child carries the garage
/// camera, and turns the pivot by one-finger drags; after the finger lifts the turn coasts and
/// dies away. It acts only while the garage view is open (`lvlSelection::IsInUpgrade`) and its
/// mode is `FreeHand`.
class CameraMovementHandler : public engine::Component {
public:
    enum class CAMERA_MODE { FreeHand = 0, Static = 1 };

    /// Per-frame factors of the coast after release; per frame, not scaled by frame time.
    static constexpr float kYawCoast = 0.95f;
    static constexpr float kPitchCoast = 0.5f;
    /// Per-frame factor by which a pinch measurement fades once two fingers are no longer down.
    static constexpr float kPinchFade = 0.9f;
    /// Pointer movement, pixels, at or below which an axis keeps its previous rate.
    static constexpr float kMinDragPixels = 0.01f;
    /// Pinch change, pixels, at or below which the raw measurement is kept unscaled.
    static constexpr float kMinPinchPixels = 0.001f;

    /// The scene's orbit camera; `Instance()` fills it when it is none.
    static inline engine::Ref<CameraMovementHandler> _instance;
    /// `_instance`, or when it is none the one in the loaded scenes (then stored).
    static CameraMovementHandler* Instance();

    /// A one-finger drag that began inside the touch region is running.
    bool isSingleTouchEnabled = false;
    /// Exactly two fingers are down, both horizontally inside the touch region.
    bool isMultiTouchEnabled = false;
    /// Pointer position, pixels, at the previous frame of the drag.
    engine::Vec3 initialPos{0, 0, 0};
    /// Pointer movement since the previous frame, pixels.
    float xDiff = 0.0f;
    float yDiff = 0.0f;
    /// Yaw and pitch change applied in the current frame, degrees per frame.
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    /// The pivot's Euler angles, degrees, as last read and turned.
    engine::Vec3 eulerAngle{0, 0, 0};
    CAMERA_MODE CameraMode = CAMERA_MODE::FreeHand;
    /// Degrees of turn per pixel of drag.
    float response = 0.1f;
    /// Bounds of the pivot's pitch, degrees.
    float yMinLimit = 10.0f;
    float yMaxLimit = 80.0f;
    /// The main camera's field of view, degrees, captured on the first frame.
    float fieldOfView = 0.0f;
    float zoomMinimum = 25.0f;
    float zoomMaximum = 75.0f;
    float zoomResponse = 0.1f;
    /// Last pinch measurement, pixels scaled by `zoomResponse`; the camera does not apply it.
    float diffInMag = 0.0f;
    /// The touch region, screen pixels (origin bottom-left), with its right and top edges.
    ui::Rect TouchLimit;
    float RightLimit = 0.0f;
    float UpLimit = 0.0f;
    /// The pivot's first child: the garage camera.
    engine::Ref<engine::SceneObject> _cameraObj;
    /// Local position that `CheckForLerpingPosition` moves the pivot toward.
    engine::Vec3 targetPos{0, 0, 0};
    /// Speed factor of `CheckForLerpingPosition`, per second of game time.
    float f_PosLerpSpeed = 2.0f;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onUpdate() override;

    /// One frame's step of the pivot's local position toward `targetPos`.
    void CheckForLerpingPosition();
    /// `angle` (degrees) brought back by one turn when beyond ±360, then clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);

private:
    bool insideRegion(const input::Touch& touch) const;
    bool insideHorizontally(const input::Touch& touch) const;
    void classifyTouches();
    void measurePinch();
    void dragOrCoast();
    void turn();
};

}  // namespace game
