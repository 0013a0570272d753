#pragma once

#include <glm/mat4x4.hpp>

#include "engine/Component.h"

namespace render {

/// A perspective view from its object's position, looking along the object's +Z with +Y up.
/// Of the enabled cameras active in the hierarchy, the one with the highest depth draws (see
/// Cameras). Disabling the component (`setEnabled(false)`) stops it drawing while its object
/// stays active.
///
/// Scene values are read in range: the field of view within kMin..kMaxFieldOfView degrees,
/// the near plane at least kMinNearPlane and the far plane at least kMinDepthRange beyond it.
class Camera : public engine::Component {
public:
    static constexpr float kMinFieldOfView = 0.01f;   // degrees
    static constexpr float kMaxFieldOfView = 179.0f;  // degrees
    static constexpr float kMinNearPlane = 0.001f;
    static constexpr float kMinDepthRange = 0.01f;

    /// Vertical field of view in degrees.
    float fieldOfView() const;
    /// A value that is not finite is ignored.
    void setFieldOfView(float degrees);
    /// Distances of the near and far planes, in world units ahead of the camera.
    float nearPlane() const;
    float farPlane() const;
    /// Values that are not finite are ignored.
    void setNearPlane(float distance);
    void setFarPlane(float distance);
    /// Draw priority: the highest draws.
    float depth() const { return depth_; }
    /// Not a number is ignored (it would compare neither above nor below the others).
    void setDepth(float depth);

    /// World to view space: the camera's position and rotation undone (its scale is not).
    /// View space keeps the engine's axes: +X right, +Y up, +Z ahead of the camera.
    glm::mat4 viewMatrix() const;
    /// View to OpenGL clip space for a screen `aspect` = width / height (not above 0 reads 1):
    /// depth -1 at the near plane, +1 at the far plane.
    glm::mat4 projectionMatrix(float aspect) const;

    void onCreate() override;
    void reflect(engine::FieldVisitor& visitor) override;

private:
    float fieldOfView_ = 60.0f;
    float nearPlane_ = 0.3f;
    float farPlane_ = 1000.0f;
    float depth_ = 0.0f;
};

}  // namespace render
