/*
 * Checks the easing curves by name, by sampled value and as fields of a scene component. A name
 * goes through easeFromName() to an Ease, and easeAt() turns that curve and a time fraction into a
 * progress value. One test walks the table from easeNames(), so it follows that table, while the
 * sampled rows are written out by hand and catch a wrong entry in it. The last test sends names
 * through a prefab and reflect() into real fields.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "engine/FieldVisitor.h"
#include "tween/Ease.h"
#include "tween/LoopMode.h"

namespace {

using tween::Ease;

TEST(Ease, EveryNameParsesToItsOwnCurveAndPinsBothEnds) {
    // Sets drop duplicates, so a name listed twice or two names sharing a curve would leave fewer
    // than 32 entries: 2 single curves plus 3 variants of 10 families.
    std::set<std::string> names;
    std::set<Ease> curves;
    for (const auto& [name, curve] : tween::easeNames()) {
        SCOPED_TRACE(name);
        names.insert(name);
        curves.insert(curve);
        EXPECT_EQ(tween::easeFromName(name), curve);
        // Both ends are compared exactly, not within a tolerance, so an eased value starts on its
        // start and finishes on its target without a rounding remainder.
        EXPECT_EQ(tween::easeAt(curve, 0.0f), 0.0f);
        EXPECT_EQ(tween::easeAt(curve, 1.0f), 1.0f);
    }
    // linear, spring, and In / Out / InOut of ten families, each named once.
    EXPECT_EQ(names.size(), 32u);
    EXPECT_EQ(curves.size(), 32u);
    // Differs from a valid name only in its capital E, so the lookup is case-sensitive.
    EXPECT_EQ(tween::easeFromName("EaseOutBack"), std::nullopt);
    EXPECT_EQ(tween::easeFromName(""), std::nullopt);
}

// Textbook values, computed apart from the code: a curve wired to the wrong name shows here.
TEST(Ease, EachNameGivesItsTextbookCurve) {
    struct Row {
        const char* name;
        float t;
        float expected;
    };
    // InOut rows are sampled at 0.25 or 0.75 because these curves pass through 0.5 at the middle
    // whatever their family. For example, easeInOutCubic at 0.75 is 1 - (2 - 1.5)^3 / 2 = 0.9375.
    const Row rows[] = {
        {"linear", 0.3f, 0.3f},
        {"easeInQuad", 0.5f, 0.25f},
        {"easeOutQuad", 0.5f, 0.75f},
        {"easeInOutQuad", 0.25f, 0.125f},
        {"easeInCubic", 0.5f, 0.125f},
        {"easeOutCubic", 0.5f, 0.875f},
        {"easeInOutCubic", 0.75f, 0.9375f},
        {"easeInQuart", 0.5f, 0.0625f},
        {"easeOutQuart", 0.5f, 0.9375f},
        {"easeInOutQuart", 0.25f, 0.03125f},
        {"easeInQuint", 0.5f, 0.03125f},
        {"easeOutQuint", 0.5f, 0.96875f},
        {"easeInOutQuint", 0.75f, 0.984375f},
        {"easeInSine", 0.5f, 0.2928932f},
        {"easeOutSine", 0.5f, 0.7071068f},
        {"easeInOutSine", 0.25f, 0.1464466f},
        {"easeInExpo", 0.5f, 0.03125f},
        {"easeOutExpo", 0.5f, 0.96875f},
        {"easeInOutExpo", 0.25f, 0.015625f},
        {"easeInCirc", 0.5f, 0.1339746f},
        {"easeOutCirc", 0.5f, 0.8660254f},
        {"easeInOutCirc", 0.25f, 0.0669873f},
        {"easeInBack", 0.5f, -0.0876975f},
        {"easeOutBack", 0.5f, 1.0876975f},
        {"easeInOutBack", 0.25f, -0.0996818f},
        {"easeInElastic", 0.5f, -0.015625f},
        {"easeOutElastic", 0.5f, 1.015625f},
        {"easeInOutElastic", 0.25f, 0.0119694f},
        {"easeInBounce", 0.5f, 0.234375f},
        {"easeOutBounce", 0.5f, 0.765625f},
        {"easeInOutBounce", 0.25f, 0.1171875f},
        {"spring", 0.5f, 1.0510158f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto curve = tween::easeFromName(row.name);
        // Stops the test on an unknown name, since the next line dereferences the optional.
        ASSERT_TRUE(curve.has_value());
        EXPECT_NEAR(tween::easeAt(*curve, row.t), row.expected, 1e-5f);
    }
}

TEST(Ease, SpringOvershootsThenSettlesExactlyOnOne) {
    float highest = 0.0f;
    // Samples 0.001 to 0.999 and leaves out the ends, which are fixed. The peak has to come from
    // inside the curve.
    for (int i = 1; i < 1000; ++i)
        highest = std::max(highest, tween::easeAt(Ease::Spring, static_cast<float>(i) / 1000.0f));
    EXPECT_GT(highest, 1.08f);
    EXPECT_NEAR(tween::easeAt(Ease::Spring, 0.99f), 1.0f, 0.005f);
    EXPECT_EQ(tween::easeAt(Ease::Spring, 1.0f), 1.0f);
}

/// Scene values of the two kinds, read by the names scene files use.
class EaseFields : public engine::Component {
public:
    // Both defaults differ from what the prefab test expects, so a field that was never set cannot
    // pass.
    Ease eastyp = Ease::Linear;
    tween::LoopMode loop = tween::LoopMode::None;

    void reflect(engine::FieldVisitor& v) override {
        // The first argument is the key in the scene data; the name table turns its text into the
        // enum value.
        v.field("Eastyp", eastyp, tween::easeNames());
        v.field("loop", loop, tween::loopModeNames());
    }
};

class EaseFieldsTest : public tween_test::TweenFixture {};

TEST_F(EaseFieldsTest, SceneFilesSetCurveAndLoopModeByName) {
    // The type has to be registered before the prefab is built, because the prefab refers to it by
    // name.
    engine_.registry().add<EaseFields>("EaseFields");
    auto& panel = engine_.instantiatePrefab("tween/ease_fields");
    const auto* fields = panel.getComponent<EaseFields>();
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->eastyp, Ease::InOutSine);
    EXPECT_EQ(fields->loop, tween::LoopMode::PingPong);
}

}  // namespace
