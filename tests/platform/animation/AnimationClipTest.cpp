/*
 * Checks clips at three levels: sampling of tracks built in memory, refusal of malformed JSON
 * text, and the contents of the game's own clip files. The sampling test bypasses the parser, so
 * it depends on the keys alone. The other two go through parse and load, where a bad clip must
 * raise an AssetError that names its source and the reason. The game's files are held to the event
 * names, times and arguments expected here, so an edit to those files can fail these tests.
 */
#include <string>
#include <variant>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/AnimationClip.h"

namespace {

using animation::AnimationClip;
using animation::Property;
using animation::Track;

// Builds a track directly, without the parser's checks on key order, count or value type.
Track track(Property property, std::vector<animation::Keyframe> keys) {
    Track t;
    t.property = property;
    t.keys = std::move(keys);
    return t;
}

TEST(AnimationClipTest, TracksInterpolateLinearlyAndHoldTheActiveFlag) {
    // Two keys at 0.5 make a jump from 1 to 4.
    const Track number =
        track(Property::ImageAlpha, {{0.0, {0}}, {0.5, {1}}, {0.5, {4}}, {1.0, {2}}});
    const Track active = track(Property::Active, {{0.2, {0}}, {0.5, {1}}, {1.0, {0}}});
    struct Case {
        double time;
        float number;
        float active;
    };
    // Worked values: at 0.75 the number is halfway from 4 to 2, so 3. At 0.4999999 the flag
    // already takes its key at 0.5, while the number is still on the first ramp at 0.9999998, not
    // yet at the 4 after the jump.
    const Case cases[] = {
        {0.0, 0.0f, 0.0f},        // before the active flag's first key: its value
        {0.25, 0.5f, 0.0f},       // halfway between the first two keys
        {0.4999999, 1.0f, 1.0f},  // a held value switches within the tolerance of waits
        {0.5, 4.0f, 1.0f},        // at a jump: the later key
        {0.75, 3.0f, 1.0f},      {1.0, 2.0f, 0.0f},  // the last key exactly
        {5.0, 2.0f, 0.0f},                           // after the last key: held
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(number.sample(c.time)[0], c.number, 1e-5) << "at " << c.time;
        // Compared exactly, since a held value is copied from a key and never blended.
        EXPECT_EQ(active.sample(c.time)[0], c.active) << "at " << c.time;
    }
}

TEST(AnimationClipTest, BadClipsAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"{", "parse error"},
        {"[]", "expected an object"},
        {R"({"tracks": []})", "no \"length\""},
        {R"({"length": -1})", "a time must be 0 or more"},
        {R"({"length": 1, "speed": 2})", "unknown key 'speed'"},
        {R"({"length": 1, "tracks": [{"property": "Image.colour", "keys": [[0, 1]]}]})",
         "unknown property"},
        {R"({"length": 1, "tracks": [{"property": "Image.color.a", "keys": []}]})", "at least one"},
        {R"({"length": 1, "tracks": [{"property": "Transform.localScale", "keys": [[0, [1, 1]]]}]})",
         "expected 3 number(s)"},
        {R"({"length": 1, "tracks": [{"property": "SceneObject.active", "keys": [[0, 1]]}]})",
         "expected a bool"},
        {R"({"length": 1, "tracks": [{"property": "Image.color.a", "keys": [[0.5, 1], [0.2, 0]]}]})",
         "must not decrease"},
        {R"({"length": 1, "tracks": [{"property": "Image.color.a", "keys": [[2, 1]]}]})",
         "past the clip's length"},
        {R"({"length": 1, "events": [{"time": 1.5, "call": "A.B"}]})", "past the clip's length"},
        {R"({"length": 1, "events": [{"time": 0.5, "call": "NoDot"}]})", "Class.Operation"},
        {R"({"length": 1, "events": [{"time": 0.5, "call": "A.B", "arg": [1]}]})",
         "must be a number, bool or text"},
    };
    for (const Case& c : cases) {
        try {
            AnimationClip::parse(c.text, "test.json");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const engine::AssetError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr("animation test.json")) << c.text;
            EXPECT_THAT(e.what(), testing::HasSubstr(c.reason)) << c.text;
        }
    }
}

TEST(AnimationClipTest, TheGamesClipsLoad) {
    const std::string dir = STUNTCAR_CONTENT_DIR "/animations/";

    const auto fade = AnimationClip::load(dir + "fadeinout.json");
    ASSERT_EQ(fade->tracks().size(), 1u);
    const Track& alpha = fade->tracks()[0];
    EXPECT_EQ(alpha.property, Property::ImageAlpha);
    EXPECT_EQ(alpha.sample(0.0)[0], 0.0f);
    // The fade peaks at half its length, so the middle sample must be fully opaque and both ends
    // fully transparent.
    EXPECT_EQ(alpha.sample(fade->length() / 2)[0], 1.0f);
    EXPECT_EQ(alpha.sample(fade->length())[0], 0.0f);

    const auto stars = AnimationClip::load(dir + "stars.json");
    ASSERT_EQ(stars->events().size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const animation::ClipEvent& e = stars->events()[static_cast<std::size_t>(k)];
        EXPECT_EQ(e.operation, "GameController.AddStarAnim");
        // Expects 0.3, 0.6 and 0.9 s. The comparison allows for rounding, as 0.3 * 3 in doubles
        // falls just short of 0.9.
        EXPECT_DOUBLE_EQ(e.time, 0.3 * (k + 1));
        EXPECT_EQ(e.argument, engine::Argument(static_cast<double>(k)));
    }

    const auto savepoint = AnimationClip::load(dir + "savepoint.json");
    ASSERT_FALSE(savepoint->events().empty());
    EXPECT_EQ(savepoint->events().back().operation, "SavePointAnimator.DisableIt");
    // An event exactly at the clip's length is accepted; only one past it is refused.
    EXPECT_EQ(savepoint->events().back().time, savepoint->length());
}

}  // namespace
