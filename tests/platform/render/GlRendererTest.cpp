// The OpenGL renderer drawing a small world offscreen: the whole picture against a reference,
// and the rules a picture alone would not pin down (material order, offsets wrapping, mirrored
// objects, shadows on the probed ground, the environment's sky, sun and fog, caches, the UI over
// the world).
#include <optional>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "GlFixture.h"
#include "engine/SceneObject.h"
#include "render/BlobShadow.h"
#include "render/Environment.h"
#include "render/GlMeshes.h"
#include "render/GlModels.h"
#include "render/GlTextures.h"
#include "render/MeshBuilder.h"
#include "render/Model.h"
#include "render/ModelRenderer.h"
#include "render/SpriteRenderer.h"
#include "ui/Sprite.h"

namespace {

using engine::Color;
using engine::Vec3;
using render::MeshKind;
using render::MeshShape;
using testing_support::Image;

class GlRenderer : public render_testing::GlFixture {
protected:
    /// Flat ground at height 0 over the test's ground box, none elsewhere.
    static std::optional<float> flatGround(Vec3 from) {
        if (std::abs(from.x) > 8.0f || from.z < -8.0f || from.z > 16.0f) return std::nullopt;
        return 0.0f;
    }

    void ground() {
        mesh("Ground", box({16, 1, 24}), {material({0.35f, 0.55f, 0.3f, 1})}, {0, -0.5f, 4});
    }

    static int brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }
};

TEST_F(GlRenderer, OpensAHiddenWindowOfTheAskedSize) {
    EXPECT_EQ(window_.drawableSize().width, kWidth);
    EXPECT_EQ(window_.drawableSize().height, kHeight);
}

// The offscreen driver accepts a swap interval yet never waits: counting on it would leave the
// window loop running as fast as the processor draws.
TEST_F(GlRenderer, AnOffscreenWindowHasNoVsyncToWaitFor) {
    EXPECT_FALSE(window_.vsync());
    EXPECT_GE(window_.refreshRate(), 0);
}

TEST_F(GlRenderer, DrawsTheSceneLikeItsReference) {
    lookFrom({5, 4.5f, -8}, {0, 0.8f, 1});
    ground();
    mesh("Crate", box({1.5f, 1.5f, 1.5f}), {material({0.8f, 0.2f, 0.15f, 1})}, {-2.5f, 0.75f, 1},
         {0, 30, 0});
    mesh("Ramp", box({3, 1.2f, 4}, MeshKind::Wedge), {material({1, 1, 1, 1}, tinyPicture())},
         {2.5f, 0.6f, 4});
    MeshShape ball;
    ball.kind = MeshKind::Sphere;
    ball.radius = 0.6f;
    mesh("Ball", ball, {material({0.95f, 0.8f, 0.2f, 1})}, {-1, 0.6f, 5});
    MeshShape pillar;
    pillar.kind = MeshKind::Cylinder;
    pillar.radius = 0.4f;
    pillar.height = 3.0f;
    mesh("Pillar", pillar, {material({0.7f, 0.7f, 0.75f, 1})}, {4.5f, 1.5f, 8});
    MeshShape track;
    track.kind = MeshKind::LoopSegment;
    track.radius = 3.0f;
    track.arcDegrees = 270.0f;
    track.width = 2.0f;
    track.thickness = 0.3f;
    mesh("Loop", track, {material({0.2f, 0.55f, 0.9f, 1})}, {-4, 3.3f, 10});

    // A car in mid-jump: its shadow on the ground below, a brake light glowing at its back.
    auto& car =
        mesh("Car", box({1.6f, 0.6f, 3}), {material({0.2f, 0.35f, 0.85f, 1})}, {0, 2.5f, -1});
    car.object().addComponent<render::BlobShadow>().setSize({1.8f, 3.2f});
    engine::SceneObject& light = engine_.createObject("BrakeLight", &car.object());
    light.transform().setLocalPosition({0.5f, 0, -1.52f});
    const auto picture = tinyPicture();
    light.addComponent<render::SpriteRenderer>().setSprite(
        ui::Sprite::make(picture, {0, 0, 3, 2}, {0.5f, 0.5f}, 6.0f));
    renderer_.setGroundProbe(&flatGround);

    EXPECT_TRUE(testing_support::matchesReference("scene", drawn()));
}

TEST_F(GlRenderer, SkyIsGradedFromTheZenithToTheHorizonWithoutACamera) {
    const Image sky = drawn();
    const auto top = rgb(sky, kWidth / 2, kHeight - 1);
    const auto middle = rgb(sky, kWidth / 2, kHeight / 2);
    EXPECT_GT(top[2] - top[0], middle[2] - middle[0] + 40) << "bluer overhead";
    EXPECT_EQ(rgb(sky, 0, kHeight - 1), rgb(sky, kWidth - 1, kHeight - 1)) << "level";
}

TEST_F(GlRenderer, LaterMaterialsDrawOverEarlierOnes) {
    lookFrom({0, 0, -5}, {0, 0, 0});
    const Image empty = drawn();
    const auto red = material({1, 0, 0, 1});
    const auto green = material({0, 1, 0, 1});
    struct Row {
        render::MeshRenderer::Materials materials;
        char shows;  // 'r', 'g' or '-' for nothing drawn
    };
    const std::vector<Row> rows{
        {{red, green}, 'g'},
        {{green, red}, 'r'},
        {{red, nullptr}, 'r'},  // a missing material draws nothing over the first
        {{nullptr}, '-'},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto& cube = mesh("Cube", box({1, 1, 1}), rows[i].materials, {0, 0, 0});
        const auto c = rgb(drawn(), kWidth / 2, kHeight / 2);
        const char shows = rows[i].shows;
        const auto expected = shows == '-'   ? rgb(empty, kWidth / 2, kHeight / 2)
                              : shows == 'r' ? std::array<int, 3>{c[0], 0, 0}
                                             : std::array<int, 3>{0, c[1], 0};
        EXPECT_EQ(c, expected) << "row " << i;
        EXPECT_GT(std::max(c[0], c[1]), 100) << "row " << i;
        engine_.destroy(cube.object());
    }
}

TEST_F(GlRenderer, MainTextureOffsetShiftsTheTextureAndWraps) {
    lookFrom({0, 4, -3}, {0, 0, 0});
    const auto road = material({1, 1, 1, 1}, tinyPicture());
    mesh("Road", box({4, 1, 4}, MeshKind::Plane), {road}, {0, 0, 0});
    const Image unshifted = drawn();
    const auto shifted = [&](engine::Vec2 offset) {
        road->setMainTextureOffset(offset);
        return drawn();
    };
    road->setMainTextureOffset({0.25f, 0});
    const Image quarter = drawn();

    EXPECT_GT(testing_support::differingShare(shifted({0, 0.5f}), unshifted, 8), 0.05);
    EXPECT_EQ(shifted({1, -2}).rgba, unshifted.rgba) << "whole tiles wrap round";
    EXPECT_EQ(shifted({100000.25f, 0}).rgba, quarter.rgba) << "a long scroll keeps its fraction";
    road->setTextureOffset("_BumpMap", {0.5f, 0.5f});
    EXPECT_EQ(shifted({0, 0}).rgba, unshifted.rgba) << "only the main texture's offset counts";
}

TEST_F(GlRenderer, MirroredObjectShowsItsOutside) {
    lookFrom({3, 3, -5}, {0, 0, 0});
    auto& crate =
        mesh("Crate", box({2, 1, 1}), {material({0.9f, 0.6f, 0.2f, 1})}, {0, 0, 0}, {0, 30, 0});
    const Image plain = drawn();
    crate.transform().setLocalScale({-1, 1, 1});
    EXPECT_LT(testing_support::differingShare(drawn(), plain, 8), 0.002);
}

TEST_F(GlRenderer, BlobShadowDarkensTheProbedGroundLessTheHigherItsObjectIs) {
    lookFrom({4, 6, -6}, {0, 0, 0});
    ground();
    engine::SceneObject& car = object("Car");
    car.addComponent<render::BlobShadow>().setSize({2, 3});
    const auto spot = onScreen({0, 0, 0});
    const int bare = brightness(rgb(drawn(), spot[0], spot[1]));
    const auto darknessAt = [&](float height, render::GlRenderer::GroundProbe probe) {
        car.transform().setPosition({0, height, 0});
        renderer_.setGroundProbe(std::move(probe));
        return bare - brightness(rgb(drawn(), spot[0], spot[1]));
    };
    const auto noGround = [](Vec3) { return std::optional<float>(); };

    EXPECT_EQ(darknessAt(0.5f, nullptr), 0) << "no probe, no shadow";
    EXPECT_EQ(darknessAt(0.5f, noGround), 0) << "no ground below, no shadow";
    const int low = darknessAt(0.5f, &flatGround);
    const int high = darknessAt(10.0f, &flatGround);
    EXPECT_GT(low, 100);
    EXPECT_GT(high, 20) << "still on the ground below a jump";
    EXPECT_LT(high, low);
}

TEST_F(GlRenderer, SkySunAndFogFollowTheEnvironmentAndTheDefaultsWithoutOne) {
    using Look = render::Environment::Look;
    // A white panel below the view straight ahead, facing the camera, 67 units away along the
    // view that looks at it; nothing else but sky.
    const Vec3 panel{0, -30, 60};
    mesh("Panel", box({20, 20, 1}), {material({1, 1, 1, 1})}, panel);
    render::Camera& eye = lookFrom({0, 0, 0}, {0, 0, 1});
    const Look dusk{.zenith = {0.1f, 0.05f, 0.3f, 1},
                    .horizon = {0.95f, 0.45f, 0.2f, 1},
                    .belowHorizon = {0.3f, 0.15f, 0.2f, 1},
                    .fogEnd = 50};
    Look duskFog = dusk;
    duskFog.fogColor = Color{0.2f, 0.7f, 0.4f, 1};
    // A red sun straight at the panel, given at ten times unit length.
    const Look redSun{.toSun = {0, 0, -10},
                      .sunColor = {1, 0, 0, 1},
                      .ambient = 0,
                      .diffuse = 0.5f,
                      .fogEnd = 2000};
    const Look day;
    const Vec3 up{0, 1, 0.001f};
    const Vec3 level{0, 0, 1};
    const Vec3 down{0, -1, 0.001f};
    const float dayLight = day.ambient + day.diffuse * glm::dot(day.sunDirection(), {0, 0, -1});
    struct Case {
        const char* what;
        std::optional<Look> look;  // none: no Environment
        Vec3 toward;               // the camera, at the origin, looks there; centre pixel
        Color shows;
    };
    const Case cases[] = {
        {"default zenith", std::nullopt, up, day.zenith},
        {"default horizon", std::nullopt, level, day.horizon},
        {"default below the horizon", std::nullopt, down, day.belowHorizon},
        {"default sun, no fog this near", std::nullopt, panel, {dayLight, dayLight, dayLight, 1}},
        {"zenith", dusk, up, dusk.zenith},
        {"horizon", dusk, level, dusk.horizon},
        {"below the horizon", dusk, down, dusk.belowHorizon},
        {"fog fades distant things into the horizon's colour", dusk, panel, dusk.horizon},
        {"fog colour", duskFog, panel, *duskFog.fogColor},
        {"the sun's colour and direction", redSun, panel, {0.5f, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& holder = object("World");
        if (c.look) holder.addComponent<render::Environment>().setLook(*c.look);
        eye.transform().lookAt(c.toward);
        const auto seen = rgb(drawn(), kWidth / 2, kHeight / 2);
        const std::array<float, 3> expected{c.shows.r, c.shows.g, c.shows.b};
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(seen[i], expected[i] * 255, 4) << "channel " << i;
        engine_.destroy(holder);
    }
}

TEST_F(GlRenderer, KeepsOneMeshPerShapeAndTexturesWhileTheirPictureLives) {
    lookFrom({0, 3, -6}, {0, 0, 0});
    MeshShape sameBox = box({1, 1, 1});
    sameBox.radius = 3.0f;  // a box reads no radius
    auto picture = ui::Picture::load(std::string(STUNTCAR_TEST_CONTENT_DIR) + "/ui/tiny.png");
    auto textured = material({1, 1, 1, 1}, picture);
    auto& a = mesh("A", box({1, 1, 1}), {textured}, {-1, 0, 0});
    mesh("B", sameBox, {material({1, 0, 0, 1})}, {1, 0, 0});
    drawn();
    EXPECT_EQ(renderer_.meshes().size(), 1u);
    EXPECT_EQ(renderer_.textures().size(), 1u);

    a.setSharedMaterials({material({0, 1, 0, 1})});
    textured.reset();
    picture.reset();
    drawn();
    EXPECT_EQ(renderer_.textures().size(), 0u) << "the picture is gone";
}

TEST_F(GlRenderer, ModelsDrawEachPrimitiveWithItsMaterialWhileShown) {
    lookFrom({0, 2, -6}, {0, 0, 0});
    const Image empty = drawn();
    // Two cubes side by side, red on the left (-x) and green on the right, in one model.
    const auto cube = [](float x, Color color) {
        render::ModelPrimitive p;
        p.mesh = render::MeshBuilder::build(box({1, 1, 1}));
        for (render::MeshVertex& v : p.mesh.vertices) v.position.x += x;
        p.material = material(color);
        return p;
    };
    auto model = std::make_shared<render::Model>(
        std::vector<render::ModelPrimitive>{cube(-1.0f, {1, 0, 0, 1}), cube(1.0f, {0, 1, 0, 1})});
    engine::SceneObject& car = object("Car");
    auto& renderer = car.addComponent<render::ModelRenderer>();
    renderer.setModel(model);
    auto& other = object("Other").addComponent<render::ModelRenderer>();
    other.setModel(model);

    const auto left = onScreen({-1, 0, 0});
    const auto right = onScreen({1, 0, 0});
    Image image = drawn();
    const auto red = rgb(image, left[0], left[1]);
    const auto green = rgb(image, right[0], right[1]);
    EXPECT_GT(red[0], 100);
    EXPECT_EQ(red[1], 0);
    EXPECT_GT(green[1], 100);
    EXPECT_EQ(green[0], 0);
    EXPECT_EQ(renderer_.models().size(), 1u) << "one upload for both renderers";

    other.setEnabled(false);
    car.transform().setLocalScale({-1, 1, 1});
    image = drawn();
    EXPECT_GT(rgb(image, left[0], left[1])[1], 100) << "mirrored: green on the left, outside out";
    EXPECT_GT(rgb(image, right[0], right[1])[0], 100);

    renderer.setEnabled(false);
    model.reset();
    EXPECT_EQ(drawn().rgba, empty.rgba);
    renderer.setModel(nullptr);
    other.setModel(nullptr);
    drawn();
    EXPECT_EQ(renderer_.models().size(), 0u) << "the model is gone";
}

/// The width of the texture's second level: 0 when it has only its full size.
int smallerLevelWidth(unsigned int texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    int width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
    return width;
}

// Building the smaller levels costs the driver a compile on first use: a picture drawn 1:1
// must not pay it, one in the world needs them.
TEST_F(GlRenderer, MipmapsOnlyForPicturesDrawnInTheWorldAndBuiltWhenFirstDrawnThere) {
    lookFrom({0, 3, -6}, {0, 0, 0});
    const auto picture = tinyPicture();
    drawn({{{10, 10}, {60, 50}, {0, 0}, {1, 1}, Color{1, 1, 1, 1}, picture}});
    const unsigned int shown = renderer_.textures().get(picture).id;
    EXPECT_EQ(smallerLevelWidth(shown), 0) << "drawn 1:1 in the UI";

    mesh("Crate", box({1, 1, 1}), {material({1, 1, 1, 1}, picture)}, {0, 0, 0});
    const Image world = drawn();
    EXPECT_EQ(renderer_.textures().get(picture).id, shown) << "the same texture";
    EXPECT_GT(smallerLevelWidth(shown), 0) << "drawn in the world";
    EXPECT_NE(rgb(world, kWidth / 2, kHeight / 2), (std::array<int, 3>{0, 0, 0}))
        << "complete for the world's sampler";
}

TEST_F(GlRenderer, UiQuadsBlendOverTheWorldInPixelsFromTheBottomLeft) {
    const Image sky = drawn();
    const auto picture = tinyPicture();
    std::vector<ui::UiQuad> quads(3);
    quads[0] = {{10, 10}, {60, 50}, {0, 0}, {1, 1}, Color{1, 0, 0, 1}, nullptr};
    quads[1] = {{30, 10}, {60, 50}, {0, 0}, {1, 1}, Color{1, 1, 1, 0.5f}, nullptr};
    // The picture's top-left pixel, which is red.
    quads[2] = {{100, 100}, {140, 140}, {0, 0.5f}, {1 / 3.0f, 1}, Color{1, 1, 1, 1}, picture};
    const Image ui = drawn(quads);

    EXPECT_EQ(rgb(ui, 20, 20), (std::array<int, 3>{255, 0, 0}));
    const auto blended = rgb(ui, 45, 30);
    EXPECT_EQ(blended[0], 255);
    EXPECT_NEAR(blended[1], 128, 2);
    EXPECT_NEAR(blended[2], 128, 2);
    const auto texel = rgb(ui, 120, 120);
    EXPECT_TRUE(texel[0] > 245 && texel[1] < 10 && texel[2] < 10) << "the picture's red pixel";
    EXPECT_EQ(rgb(ui, 200, 20), rgb(sky, 200, 20)) << "the world shows around the quads";
    EXPECT_EQ(rgb(ui, 20, 60), rgb(sky, 20, 60)) << "nothing above the first quad's top";
}

TEST_F(GlRenderer, ATurnedUiQuadIsDrawnTurned) {
    const Image sky = drawn();
    // A bar along x through (160, 90), a quarter turn counter-clockwise about its centre.
    ui::UiQuad bar{{110, 85}, {210, 95}, {0, 0}, {1, 1}, Color{1, 0, 0, 1}, nullptr};
    bar.rotation = 90.0f;
    bar.pivot = {160, 90};
    const Image ui = drawn({bar});
    EXPECT_EQ(rgb(ui, 160, 130), (std::array<int, 3>{255, 0, 0})) << "now along y";
    EXPECT_EQ(rgb(ui, 200, 90), rgb(sky, 200, 90)) << "no longer along x";
}

}  // namespace
