#include "render/Frustum.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace {

using engine::Vec3;

struct Case {
    const char* name;
    Vec3 centre;
    float radius;
    bool touches;
};

// A camera at the origin looking along +z, 90 degrees wide, seeing 1 to 100 units ahead.
const glm::mat4 kView = glm::lookAtLH(Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0});
const glm::mat4 kPerspective = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);

TEST(Frustum, PassesOverOnlySpheresWhollyOutsideOnePlane) {
    const render::Frustum frustum(kPerspective * kView);
    const Case cases[] = {
        {"ahead", {0, 0, 50}, 1, true},
        {"behind", {0, 0, -5}, 1, false},
        {"behind but reaching past the near plane", {0, 0, -5}, 7, true},
        {"beyond the far plane", {0, 0, 110}, 5, false},
        {"left of the view", {-30, 0, 10}, 2, false},
        {"straddling the left edge", {-11, 0, 10}, 2, true},
        {"above the view", {0, 40, 20}, 5, false},
    };
    for (const Case& c : cases) EXPECT_EQ(frustum.touches(c.centre, c.radius), c.touches) << c.name;
}

TEST(Frustum, PlacesAndScalesAnObjectsOwnSphere) {
    const render::Frustum frustum(glm::orthoRH_NO(-10.0f, 10.0f, -10.0f, 10.0f, -10.0f, 10.0f));
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), Vec3{14, 0, 0});
    EXPECT_FALSE(frustum.touches(moved, Vec3{0, 0, 0}, 1.0f)) << "moved out of the box";
    EXPECT_TRUE(frustum.touches(glm::scale(moved, Vec3{1, 1, 5}), Vec3{0, 0, 0}, 1.0f))
        << "its largest scale reaches back in";
    // A unit sphere turned 45 degrees about z under a parent squashed along y and z: it spans
    // x from 9.85 to 11.85, into the box, though none of its own columns is longer than 0.72.
    const glm::mat4 sheared =
        glm::rotate(glm::scale(moved, Vec3{1, 0.1f, 0.5f}), glm::radians(45.0f), Vec3{0, 0, 1});
    EXPECT_TRUE(frustum.touches(sheared, Vec3{-2.227f, 2.227f, 0}, 1.0f))
        << "a sheared sphere reaches as far as its parent's largest scale";
}

}  // namespace
