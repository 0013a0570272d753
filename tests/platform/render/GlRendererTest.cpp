// The OpenGL renderer drawing a small world offscreen: the whole picture against a reference,
// and the rules a picture alone would not pin down (material order, offsets wrapping, mirrored
// objects, the sun's shadows and highlights, the environment's sky, sun and fog, caches, the UI
// over the world).
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "GlFixture.h"
#include "engine/SceneObject.h"
#include "render/Environment.h"
#include "render/GlMeshes.h"
#include "render/GlModels.h"
#include "render/GlShadows.h"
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
    /// A green ground whose top is y = 0, and the probe that finds it, as the physics world
    /// would: straight below (along the segment) while over it.
    void ground() {
        mesh("Ground", box({16, 1, 24}), {material({0.35f, 0.55f, 0.3f, 1})}, {0, -0.5f, 4});
        renderer_.setGroundProbe([](Vec3 from, Vec3 to) -> std::optional<render::Ground> {
            if (from.y <= 0 || to.y >= 0) return std::nullopt;
            const Vec3 at = from + (to - from) * (from.y / (from.y - to.y));
            if (std::abs(at.x) > 8 || at.z < -8 || at.z > 16) return std::nullopt;
            return render::Ground{at, {0, 1, 0}};
        });
    }

    /// A model of one box, shown at `position`.
    render::ModelRenderer& boxModel(const std::string& name, Vec3 size, Color color,
                                    Vec3 position) {
        render::ModelPrimitive p;
        p.mesh = render::MeshBuilder::build(box(size));
        p.material = material(color);
        engine::SceneObject& o = object(name);
        o.transform().setPosition(position);
        auto& renderer = o.addComponent<render::ModelRenderer>();
        renderer.setModel(
            std::make_shared<render::Model>(std::vector<render::ModelPrimitive>{std::move(p)}));
        return renderer;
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
    auto& car = boxModel("Car", {1.6f, 0.6f, 3}, {0.2f, 0.35f, 0.85f, 1}, {0, 2.5f, -1});
    engine::SceneObject& light = engine_.createObject("BrakeLight", &car.object());
    light.transform().setLocalPosition({0.5f, 0, -1.52f});
    const auto picture = tinyPicture();
    light.addComponent<render::SpriteRenderer>().setSprite(
        ui::Sprite::make(picture, {0, 0, 3, 2}, {0.5f, 0.5f}, 6.0f));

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

// A model held up over the ground: its shadow falls away from the sun, as far along the ground
// as the sun's slant says, takes away the sun's share of the light there once (the box's top
// and bottom faces land on the same pixels), fades as the model rises, and is not drawn where
// the probe finds no ground below.
TEST_F(GlRenderer, AModelsShadowFallsWhereTheSunSaysOnTheGroundBelowIt) {
    lookFrom({0, 12, -10}, {0, 0, 2});
    ground();
    render::ModelRenderer& block =
        boxModel("Block", {1.5f, 1.5f, 1.5f}, {0.9f, 0.9f, 0.9f, 1}, {0, 3, 2});
    auto& environment = object("World").addComponent<render::Environment>();
    // From 45 degrees to one side, the shadow's centre lies as far aside as the block is high.
    const Vec3 east{3, 0, 2};
    const Vec3 west{-3, 0, 2};
    const Vec3 below{0, 0, 2};
    struct Case {
        const char* what;
        Vec3 toSun;
        float height;
        Vec3 shaded;
        Vec3 lit;
        float share;  // of the sun's light taken away under the shadow
    };
    constexpr float kFade = render::GlShadows::kFadeHeight;
    const Case cases[] = {
        {"sun in the west", {-1, 1, 0}, 3, east, west, 1.0f - 3.0f / kFade},
        {"sun in the east", {1, 1, 0}, 3, west, east, 1.0f - 3.0f / kFade},
        {"sun overhead", {0, 1, 0}, 3, below, east, 1.0f - 3.0f / kFade},
        {"higher, fainter", {0, 1, 0}, 6, below, east, 1.0f - 6.0f / kFade},
        {"too high to cast", {0, 1, 0}, kFade + 1, below, east, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render::Environment::Look look;
        look.toSun = c.toSun;
        environment.setLook(look);
        block.transform().setPosition({0, c.height, 2});
        const Image image = drawn();
        const auto shaded = onScreen(c.shaded);
        const auto lit = onScreen(c.lit);
        const int dark = brightness(rgb(image, shaded[0], shaded[1]));
        const int bright = brightness(rgb(image, lit[0], lit[1]));
        const float sun = look.diffuse * look.sunDirection().y;
        const float left = 1.0f - c.share * sun / (look.ambient + sun);
        EXPECT_NEAR(static_cast<float>(dark), static_cast<float>(bright) * left, 6.0f);
    }

    // Near the ground's edge, with the shadow falling past it: the probe finds nothing there,
    // and no shadow hangs in the air beyond the edge.
    render::Environment::Look slanted;
    slanted.toSun = {-1, 1, 0};
    environment.setLook(slanted);
    block.transform().setPosition({7, 3, 2});
    const auto past = onScreen({10, 0, 2});
    const auto there = rgb(drawn(), past[0], past[1]);
    block.object().setActive(false);
    EXPECT_EQ(there, rgb(drawn(), past[0], past[1]));
}

// The highlight: none on a fully rough material (what every material is unless given values),
// a bright spot on a polished one, taking a metal's colour.
TEST_F(GlRenderer, PolishedMaterialsShowTheSunsHighlightAndRoughOnesDoNot) {
    lookFrom({0, 0, -4}, {0, 0, 0});
    MeshShape ball;
    ball.kind = MeshKind::Sphere;
    ball.radius = 1.2f;
    auto paint = material({0.2f, 0.2f, 0.8f, 1});
    mesh("Ball", ball, {paint}, {0, 0, 0});
    // Over the ball only (it fills a circle of about 45 pixels round the middle).
    const auto brightest = [](const Image& image) {
        std::array<int, 3> best{0, 0, 0};
        for (int y = kHeight / 2 - 30; y < kHeight / 2 + 30; ++y)
            for (int x = kWidth / 2 - 30; x < kWidth / 2 + 30; ++x)
                if (brightness(rgb(image, x, y)) > brightness(best)) best = rgb(image, x, y);
        return best;
    };
    const Image plain = drawn();
    paint->setRoughness(1.0f);
    paint->setMetallic(1.0f);
    EXPECT_EQ(drawn().rgba, plain.rgba) << "fully rough: plain diffuse, metal or not";

    paint->setMetallic(0.0f);
    paint->setRoughness(0.3f);
    const auto glossy = brightest(drawn());
    EXPECT_GT(brightness(glossy), brightness(brightest(plain)) + 150);
    EXPECT_GT(glossy[0], 200) << "a dielectric's highlight is white";

    paint->setMetallic(1.0f);
    const auto metal = brightest(drawn());
    EXPECT_GT(metal[2], metal[0] + 60) << "a metal's highlight takes its colour";
}

// The sky's sun, clouds and stars, each where and when the environment says.
TEST_F(GlRenderer, TheSkyShowsTheSunCloudsAndStarsTheEnvironmentAsks) {
    using Look = render::Environment::Look;
    render::Camera& eye = lookFrom({0, 0, 0}, {0, 0, 1});
    engine::SceneObject& holder = object("World");
    auto& environment = holder.addComponent<render::Environment>();
    const auto share = [](const Image& image, auto&& counts) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += counts(rgb(image, x, y)) ? 1 : 0;
        return static_cast<double>(n) / (kWidth * kHeight);
    };

    Look sun;
    sun.toSun = {0, 0.2f, 1};
    sun.sunSize = 3.0f;
    environment.setLook(sun);
    eye.transform().lookAt(sun.toSun);
    EXPECT_GT(brightness(rgb(drawn(), kWidth / 2, kHeight / 2)), 3 * 245) << "the sun's disc";
    eye.transform().lookAt({0, 0.2f, -1});
    EXPECT_LT(brightness(rgb(drawn(), kWidth / 2, kHeight / 2)), 3 * 235) << "away from it";

    eye.transform().lookAt({0, 1, 0.001f});
    Look overcast;
    overcast.cloudColor = {0.9f, 0.3f, 0.3f, 1};
    for (const float cover : {0.0f, 0.5f, 1.0f}) {
        overcast.cloudCover = cover;
        environment.setLook(overcast);
        const double clouded = share(drawn(), [&](auto c) { return c[0] > c[2] + 40; });
        EXPECT_NEAR(clouded, cover, 0.3) << "cover " << cover;
    }

    Look night{.zenith = {0, 0, 0.05f, 1},
               .horizon = {0, 0, 0.05f, 1},
               .sunSize = 0,
               .sunGlow = 0,
               .stars = 1.0f};
    const auto starry = [](auto c) { return c[0] > 60; };
    environment.setLook(night);
    EXPECT_GT(share(drawn(), starry), 0.001) << "stars in a clear night";
    night.stars = 0;
    environment.setLook(night);
    EXPECT_EQ(share(drawn(), starry), 0.0) << "none unless asked";
}

// The disc is worked out only in the cells of the sky's screen grid round it: it must show
// whole wherever it stands, not cut at a cell's edge.
TEST_F(GlRenderer, TheSunsDiscShowsWholeWhereverItStandsOnScreen) {
    const Color night{0.05f, 0.05f, 0.2f, 1};
    const render::Environment::Look look{.zenith = night,
                                         .horizon = night,
                                         .belowHorizon = night,
                                         .toSun = {0, 0.2f, 1},
                                         .sunSize = 3.0f,
                                         .sunGlow = 0};
    object("World").addComponent<render::Environment>().setLook(look);
    const Vec3 sun = look.sunDirection();
    render::Camera& eye = lookFrom({0, 0, 0}, sun);
    struct Disc {
        int pixels = 0;
        glm::vec2 centre{0.0f};
    };
    const auto disc = [&] {
        const Image image = drawn();
        Disc d;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (brightness(rgb(image, x, y)) > 3 * 200) {
                    ++d.pixels;
                    d.centre += glm::vec2(static_cast<float>(x), static_cast<float>(y));
                }
        d.centre /= static_cast<float>(std::max(d.pixels, 1));
        return d;
    };
    const Disc ahead = disc();
    ASSERT_GT(ahead.pixels, 100);
    for (const Vec3 aside : {Vec3{0.45f, 0.22f, 0}, Vec3{-0.5f, -0.2f, 0}, Vec3{0.31f, -0.25f, 0},
                             Vec3{-0.13f, 0.27f, 0}, Vec3{0.02f, 0.03f, 0}}) {
        SCOPED_TRACE(testing::Message() << "looking " << aside.x << ", " << aside.y << " aside");
        eye.transform().lookAt(sun + aside);
        const Disc seen = disc();
        const std::array<int, 2> at = onScreen(sun * 100.0f);
        // A small patch of sky off the view's axis by an angle shows larger by 1 / cos^3 of it.
        const float off = glm::dot(sun, glm::normalize(sun + aside));
        const float pixels = static_cast<float>(ahead.pixels) / (off * off * off);
        EXPECT_NEAR(static_cast<float>(seen.pixels), pixels, pixels * 0.1f);
        EXPECT_NEAR(seen.centre.x + 0.5f, static_cast<float>(at[0]), 1.5f);
        EXPECT_NEAR(seen.centre.y + 0.5f, static_cast<float>(at[1]), 1.5f);
    }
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

// Uploading a shape seen for the first time out of view must not keep the next object of an
// already bound shape from drawing, in the very frame of the upload (a screenshot's only one).
TEST_F(GlRenderer, AShapeFirstSeenOutOfViewLeavesTheNextObjectDrawn) {
    lookFrom({0, 0, -6}, {0, 0, 0});
    mesh("Left", box({1, 1, 1}), {material({1, 0, 0, 1})}, {-1.5f, 0, 0});
    MeshShape ball;
    ball.kind = MeshKind::Sphere;
    mesh("Behind", ball, {material({1, 1, 1, 1})}, {0, 0, -20});
    mesh("Right", box({1, 1, 1}), {material({0, 1, 0, 1})}, {1.5f, 0, 0});
    const auto right = onScreen({1.5f, 0, 0});
    const auto seen = rgb(drawn(), right[0], right[1]);
    EXPECT_GT(seen[1], seen[0] + 100) << "the green box, not the sky behind it";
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
