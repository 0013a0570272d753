// The sky, sun and fog a scene file sets up, and which environment holds when there are several.
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/Engine.h"
#include "render/Environment.h"
#include "render/Environments.h"

namespace {

using engine::Color;
using engine::Vec3;
using render::Environment;
using Look = render::Environment::Look;

class Environments : public render_testing::RenderFixture {
protected:
    const Environment* current() { return engine_.service<render::Environments>().current(); }

    // The path must name an object that holds an Environment, as neither lookup is checked. The
    // result refers into that component, so it is good only while the component lives.
    static const Look& lookOf(engine::SceneObject& worlds, const char* path) {
        return worlds.find(path)->getComponent<Environment>()->look();
    }
};

TEST_F(Environments, SceneFileSetsTheLookAndTheFogFollowsTheHorizonUnlessSet) {
    engine::SceneObject& worlds = engine_.instantiatePrefab("render/environments");
    const Look& dusk = lookOf(worlds, "Dusk");
    EXPECT_EQ(dusk.zenith, (Color{0.1f, 0.05f, 0.3f, 1}));
    EXPECT_EQ(dusk.horizon, (Color{0.95f, 0.45f, 0.2f, 1}));
    EXPECT_EQ(dusk.belowHorizon, (Color{0.3f, 0.15f, 0.2f, 1}));
    EXPECT_EQ(dusk.toSun, Vec3(-1, 0.2f, 0.5f));
    EXPECT_EQ(dusk.sunColor, (Color{1, 0.6f, 0.3f, 1}));
    EXPECT_EQ(dusk.ambient, 0.35f);
    EXPECT_EQ(dusk.diffuse, 0.7f);
    // This differs from dusk's horizon colour, which shows that a fog colour set in the file wins
    // over the horizon.
    EXPECT_EQ(dusk.fog(), (Color{0.6f, 0.3f, 0.25f, 1}));
    EXPECT_EQ(dusk.fogEnd, 400.0f);

    const Look& haze = lookOf(worlds, "Haze");
    EXPECT_EQ(haze.zenith, Look{}.zenith) << "what a scene leaves out keeps the default";
    EXPECT_EQ(haze.fogColor, std::nullopt);
    EXPECT_EQ(haze.fog(), (Color{0.9f, 0.6f, 0.3f, 1}));

    // A copy (a level template instantiated) keeps both: the set fog and the following one.
    engine::SceneObject& copy = engine_.instantiate(worlds);
    EXPECT_EQ(lookOf(copy, "Dusk").fogColor, dusk.fogColor);
    // An empty fogColor has to be copied as empty. Storing the colour that fog() returns would
    // look the same at first, but the copy's fog would no longer follow its horizon.
    EXPECT_EQ(lookOf(copy, "Haze").fogColor, std::nullopt);
}

TEST_F(Environments, TheLastCreatedOneShownHoldsAndHandsBackAtOnce) {
    EXPECT_EQ(current(), nullptr) << "none: the default look";
    const auto& scene = object("Scene").addComponent<Environment>();
    EXPECT_EQ(current(), &scene);

    // Like a level template in the level scene: made hidden, created when its copy is shown.
    engine::SceneObject& level = object("Level");
    // Hiding comes before addComponent, so the environment is not created until the level is
    // shown. No frame runs in this test, so current() has to be right straight after a change.
    level.setActive(false);
    auto& own = level.addComponent<Environment>();
    EXPECT_EQ(current(), &scene) << "not created while hidden";
    level.setActive(true);
    EXPECT_EQ(current(), &own) << "created last, though added after the scene's";

    // Switching off the component and hiding the object both hand back to the scene's environment,
    // and undoing either brings this one back: it keeps its place as the last created.
    own.setEnabled(false);
    EXPECT_EQ(current(), &scene);
    own.setEnabled(true);
    level.setActive(false);
    EXPECT_EQ(current(), &scene);
    level.setActive(true);
    EXPECT_EQ(current(), &own);
    engine_.destroy(level);
    EXPECT_EQ(current(), &scene);
}

TEST_F(Environments, SunDirectionAndFogEndAreReadInRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Taken from the default look rather than written out, so the fallback rows still hold if the
    // default sun is changed.
    const Vec3 daySun = glm::normalize(Look{}.toSun);
    constexpr float kMinFog = Environment::kMinFogEnd;
    struct Case {
        const char* what;
        Vec3 toSun;
        Vec3 sunDirection;
        float fogEnd;
        float fogDistance;
    };
    // A direction is scaled to unit length, so {0, 5, 0} reads as {0, 1, 0}. One NaN component
    // discards the whole direction, not just that component, while a sun straight below the
    // horizon is valid and kept. Fog ends of 0, NaN and -5 all read as the minimum.
    const Case cases[] = {
        {"as given, of unit length", {0, 5, 0}, {0, 1, 0}, 300, 300},
        {"no length: the day's sun; the nearest fog", {0, 0, 0}, daySun, 0, kMinFog},
        {"not a number likewise", {nan, 1, 0}, daySun, nan, kMinFog},
        {"a fog end behind the camera", {0, -1, 0}, {0, -1, 0}, -5, kMinFog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A bare Look is enough here, since the limits are applied when the values are read and
        // the fields keep what was set.
        Look look;
        look.toSun = c.toSun;
        look.fogEnd = c.fogEnd;
        EXPECT_EQ(look.sunDirection(), c.sunDirection);
        EXPECT_EQ(look.fogDistance(), c.fogDistance);
    }
}

}  // namespace
