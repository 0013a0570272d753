// Which camera draws, and the matrices it draws with.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "engine/Engine.h"

namespace {

using render_testing::RenderFixture;

class Cameras : public RenderFixture {
protected:
    /// Where `world` lands in normalised device coordinates (and the clip w, < 0 behind).
    static glm::vec4 project(const render::Cameras::View& v, const engine::Vec3& world) {
        // The point gets w = 1 so that the view's translation applies to it. The division makes x,
        // y and z screen-relative, but for a point behind the camera w is negative and the
        // division mirrors them, so w is returned as well and has to be looked at before x and y
        // mean anything.
        const glm::vec4 clip = v.projection * v.view * glm::vec4(world, 1.0f);
        return {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, clip.w};
    }
};

// The cases share one engine, so a case builds its cameras, asks who draws, and then destroys its
// roots before the next begins. No frame runs between the changes and the question, so the answer
// has to follow them at once.
TEST_F(Cameras, TheEnabledActiveCameraWithTheHighestDepthDraws) {
    enum class State {
        Shown,
        Disabled,      // the component's own switch is off; its object stays active
        Hidden,        // its object is inactive
        ParentHidden,  // its object is active, an ancestor is not
        Destroyed,
        ShownLater,  // made on a hidden object, shown after the others were made
    };
    struct Setup {
        float depth;
        State state;
    };
    struct Case {
        const char* what;
        std::vector<Setup> cameras;  // in the order they are made
        int drawing;                 // index into `cameras`, -1 for none
    };
    const Case cases[] = {
        {"a lone camera draws", {{0, State::Shown}}, 0},
        {"the highest depth wins whatever the order", {{1, State::Shown}, {0, State::Shown}}, 0},
        {"on a tie the later created draws", {{0, State::Shown}, {0, State::Shown}}, 1},
        {"a disabled camera does not draw", {{5, State::Disabled}, {0, State::Shown}}, 1},
        {"a hidden camera does not draw", {{5, State::Hidden}, {0, State::Shown}}, 1},
        {"a hidden ancestor hides it", {{5, State::ParentHidden}, {0, State::Shown}}, 1},
        {"a destroyed camera is gone at once", {{5, State::Destroyed}, {0, State::Shown}}, 1},
        {"created when first shown, so later on a tie",
         {{0, State::ShownLater}, {0, State::Shown}},
         0},
        {"none when no camera is enabled and active",
         {{0, State::Disabled}, {0, State::Hidden}},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::SceneObject*> roots;
        std::vector<render::Camera*> made;
        std::vector<engine::SceneObject*> showLater;
        for (const Setup& setup : c.cameras) {
            engine::SceneObject& root = object("Root" + std::to_string(roots.size()));
            roots.push_back(&root);
            // Only ParentHidden puts the camera on a child. Hiding the root then leaves the
            // child's own active flag on, which is what sets this case apart from Hidden.
            engine::SceneObject& holder =
                setup.state == State::ParentHidden ? engine_.createObject("Child", &root) : root;
            // This has to come before addComponent, so that the camera is added while its object
            // is inactive; hiding the root afterwards would be the Hidden case.
            if (setup.state == State::ShownLater) root.setActive(false);
            auto& camera = holder.addComponent<render::Camera>();
            camera.setDepth(setup.depth);
            made.push_back(&camera);
            switch (setup.state) {
                case State::Shown:
                    break;
                case State::Disabled:
                    camera.setEnabled(false);
                    break;
                case State::Hidden:
                case State::ParentHidden:
                    root.setActive(false);
                    break;
                case State::Destroyed:
                    // The pointer to this camera stays in `made` to keep the indices in step with
                    // the setups; the case names the other camera as the one drawing.
                    engine_.destroy(root);
                    break;
                case State::ShownLater:
                    showLater.push_back(&root);
                    break;
            }
        }
        // Showing waits until all cameras of the case are made. With two cameras at depth 0, the
        // one made first but shown here counts as the later created, so index 0 wins where a plain
        // tie gives index 1.
        for (engine::SceneObject* o : showLater) o->setActive(true);

        render::Camera* expected =
            c.drawing < 0 ? nullptr : made[static_cast<std::size_t>(c.drawing)];
        EXPECT_EQ(cameras().drawing(), expected);
        // The view has to agree with drawing(): it is empty exactly when no camera draws.
        EXPECT_EQ(cameras().view().has_value(), expected != nullptr);

        // A root destroyed by its own case must not be destroyed a second time. The rest must go,
        // or their cameras would compete in the next case.
        for (engine::SceneObject* root : roots)
            if (!root->isDestroyed()) engine_.destroy(*root);
        frames(1);
    }
}

TEST_F(Cameras, AShotCameraTakesOverAtOnceAndHandsBack) {
    render::Camera& main = camera("Main");
    render::Camera& shot = camera("Shot");
    shot.object().setActive(false);
    EXPECT_EQ(cameras().drawing(), &main);

    shot.object().setActive(true);
    // The shot camera switches through its object and the main one through its component, so both
    // ways are covered. The check follows both switches, so it does not depend on which camera
    // would win while both are on.
    main.setEnabled(false);
    EXPECT_EQ(cameras().drawing(), &shot);
    EXPECT_TRUE(main.object().activeInHierarchy()) << "only the component is switched off";

    shot.object().setActive(false);
    main.setEnabled(true);
    EXPECT_EQ(cameras().drawing(), &main);
}

TEST_F(Cameras, FieldOfViewAndPlanesAreReadInRange) {
    render::Camera& c = camera("Main");
    EXPECT_EQ(c.fieldOfView(), 60.0f);
    struct Case {
        float set;
        float reads;  // degrees
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {30.0f, 30.0f},  // set as given
        {0.0f, render::Camera::kMinFieldOfView},
        {-20.0f, render::Camera::kMinFieldOfView},
        {200.0f, render::Camera::kMaxFieldOfView},
        {nan, render::Camera::kMaxFieldOfView},  // ignored: the previous value stays
        {inf, render::Camera::kMaxFieldOfView},
    };
    // The rows run in order on one camera and build on each other: the NaN and infinity rows
    // expect the maximum only because the row setting 200 left it there. Moving them changes what
    // they should read.
    for (const Case& fov : cases) {
        c.setFieldOfView(fov.set);
        EXPECT_EQ(c.fieldOfView(), fov.reads) << "set " << fov.set;
    }

    // A near plane of 0 reads as the smallest allowed one, and a far plane of -1 as that plus the
    // smallest depth range, so far stays beyond near. Equal planes would make a perspective matrix
    // divide by zero.
    c.setNearPlane(0.0f);
    c.setFarPlane(-1.0f);
    EXPECT_EQ(c.nearPlane(), render::Camera::kMinNearPlane);
    EXPECT_FLOAT_EQ(c.farPlane(), render::Camera::kMinNearPlane + render::Camera::kMinDepthRange);
    const glm::mat4 p = c.projectionMatrix(0.0f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j])) << i << "," << j;
}

TEST_F(Cameras, MatricesFrameTheCamerasViewForTheScreenSize) {
    render::Camera& c = camera("Main");
    c.setFieldOfView(50.0f);
    c.setNearPlane(0.5f);
    c.setFarPlane(200.0f);
    c.transform().setPosition({3.0f, 2.0f, -5.0f});
    c.transform().setEulerAngles({10.0f, 40.0f, 0.0f});
    const engine::Transform& t = c.transform();
    const engine::Vec3 ahead = t.position() + t.forward() * 10.0f;
    // Half of the 50 degree field of view, which is measured vertically, gives 10 x tan(25°),
    // about 4.66 units.
    const float halfHeight = 10.0f * std::tan(glm::radians(25.0f));  // at 10 units ahead

    struct Case {
        int width;
        int height;  // pixels
    };
    // A wide and a tall screen show that the height seen stays fixed while the width follows the
    // aspect: half the width is about 8.29 units at 1280 x 720 and 2.62 at 720 x 1280.
    for (const Case screen : {Case{1280, 720}, Case{720, 1280}}) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        engine_.setScreenSize(screen.width, screen.height);
        const auto v = cameras().view();
        ASSERT_TRUE(v.has_value());
        const float halfWidth =
            halfHeight * static_cast<float>(screen.width) / static_cast<float>(screen.height);

        // The camera is moved and turned about two axes, so a swapped axis or a wrong sign in the
        // view matrix would push these points off their marks.
        const glm::vec4 centre = project(*v, ahead);
        EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
        const glm::vec4 top = project(*v, ahead + t.up() * halfHeight);
        EXPECT_NEAR(top.x, 0.0f, 1e-5f);
        EXPECT_NEAR(top.y, 1.0f, 1e-5f);
        const glm::vec4 right = project(*v, ahead + t.right() * halfWidth);
        EXPECT_NEAR(right.x, 1.0f, 1e-5f) << "the camera's right is the screen's right";
        EXPECT_NEAR(right.y, 0.0f, 1e-5f);
        // Depth runs from -1 at the near plane (0.5 ahead) to 1 at the far plane (200 ahead), the
        // OpenGL convention, rather than from 0 to 1.
        EXPECT_NEAR(project(*v, t.position() + t.forward() * 0.5f).z, -1.0f, 1e-4f);
        EXPECT_NEAR(project(*v, t.position() + t.forward() * 200.0f).z, 1.0f, 1e-4f);
        EXPECT_LT(project(*v, t.position() - t.forward() * 10.0f).w, 0.0f) << "behind";
    }

    // A size passed in is used in place of the engine's screen size, which still has an area here.
    // With either side zero there is no usable aspect, so the result is empty rather than a
    // matrix.
    EXPECT_FALSE(cameras().view(1280, 0).has_value()) << "a screen with no area draws nothing";
    EXPECT_FALSE(cameras().view(0, 720).has_value());
}

}  // namespace
