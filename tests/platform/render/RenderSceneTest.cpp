// The render components as a scene file sets them up, and what a backend is given to draw.
#include <vector>

#include <gmock/gmock.h>

#include "RenderFixture.h"
#include "engine/Engine.h"
#include "render/Drawables.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/SpriteRenderer.h"
#include "ui/Picture.h"
#include "ui/Sprite.h"

namespace {

using render::MeshKind;
using render::MeshRenderer;
using render::SpriteRenderer;
using testing::ElementsAre;

// The base constructor has already installed the render model when car_ is initialised, so the
// prefab's cameras, meshes and sprites are created with that model in place. Each test gets a
// newly instantiated car.
class RenderScene : public render_testing::RenderFixture {
protected:
    RenderScene() : car_(engine_.instantiatePrefab("render/car")) {}

    template <class T>
    T& on(const char* path) {
        engine::SceneObject* o = car_.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<T>();
    }

    render::Drawables& drawables() { return engine_.service<render::Drawables>(); }

    engine::SceneObject& car_;
};

TEST_F(RenderScene, SceneFileSetsCameraMeshesMaterialsAndSprites) {
    auto& camera = *car_.getComponent<render::Camera>();
    EXPECT_EQ(camera.fieldOfView(), 45.0f);
    EXPECT_EQ(camera.nearPlane(), 0.5f);
    EXPECT_EQ(camera.farPlane(), 300.0f);
    EXPECT_EQ(camera.depth(), 2.0f);
    EXPECT_EQ(cameras().drawing(), &camera);

    auto& body = on<MeshRenderer>("Body");
    EXPECT_EQ(body.mesh().kind, MeshKind::Wedge);
    EXPECT_EQ(body.mesh().size, engine::Vec3(2.0f, 1.0f, 4.0f));
    // Three slots of different kinds: one loaded from a file with a texture, one that is red, and
    // one that is null. The null slot still counts towards the size of 3.
    const MeshRenderer::Materials& shared = body.sharedMaterials();
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_EQ(shared[0]->path(), "render/road.json");
    EXPECT_EQ(shared[0]->texture()->width(), 3);
    EXPECT_EQ(shared[1]->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(shared[2], nullptr);
    // Compares pointers, not contents: two renderers that name the same material must hold the
    // same object.
    EXPECT_EQ(on<MeshRenderer>("Loop").sharedMaterials()[0], shared[0]) << "one asset";
    EXPECT_EQ(body.materials()[2], nullptr) << "a missing material stays missing in the copies";

    // Values a backend could not build are read in range.
    const render::MeshShape loop = on<MeshRenderer>("Loop").mesh();
    EXPECT_EQ(loop.kind, MeshKind::LoopSegment);
    EXPECT_EQ(loop.radius, 10.0f);
    EXPECT_EQ(loop.width, 6.0f);
    EXPECT_EQ(loop.thickness, 0.25f);
    EXPECT_EQ(loop.arcDegrees, 360.0f);
    EXPECT_EQ(loop.segments, render::MeshShape::kMaxSegments);

    auto& light = on<SpriteRenderer>("BrakeLight");
    ASSERT_NE(light.sprite(), nullptr);
    EXPECT_EQ(light.sprite()->path(), "ui/tiny.png");
    EXPECT_EQ(light.color(), (engine::Color{1, 0, 0, 0.5f}));
}

TEST_F(RenderScene, DrawablesAreTheShownRenderersInCreationOrder) {
    auto& body = on<MeshRenderer>("Body");
    auto& loop = on<MeshRenderer>("Loop");
    auto& light = on<SpriteRenderer>("BrakeLight");
    // ElementsAre checks order as well as content, and the elements are addresses, so an equal but
    // different renderer would fail.
    EXPECT_THAT(drawables().meshes(), ElementsAre(&body, &loop));
    EXPECT_THAT(drawables().sprites(), ElementsAre(&light));

    // Two ways to hide a renderer, through its object or through the component itself. Either one
    // must take it out of the lists and leave loop in.
    light.object().setActive(false);
    body.setEnabled(false);
    EXPECT_TRUE(drawables().sprites().empty());
    EXPECT_THAT(drawables().meshes(), ElementsAre(&loop));

    // Both are shown again before the copy is made. The copy is taken while loop still exists, so
    // it brings a Loop of its own. Destroying the original then leaves three meshes: body,
    // followed by the copy's Body and Loop.
    light.object().setActive(true);
    body.setEnabled(true);
    engine::SceneObject& copy = engine_.instantiate(car_);
    engine_.destroy(loop.object());
    EXPECT_THAT(drawables().meshes(),
                ElementsAre(&body, copy.find("Body")->getComponent<MeshRenderer>(),
                            copy.find("Loop")->getComponent<MeshRenderer>()));
    EXPECT_THAT(drawables().sprites(),
                ElementsAre(&light, copy.find("BrakeLight")->getComponent<SpriteRenderer>()));
}

}  // namespace
