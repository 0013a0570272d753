// The garage orbit camera: a one-finger drag that begins inside the touch region turns the
// pivot at once, the turn coasts away after release (yaw 95 %, pitch 50 % per frame), the pitch
// is clamped and the roll levelled on every active frame, and nothing happens while the garage
// view is closed or the mode is Static.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CamerasFixture.h"
#include "engine/ComponentRegistry.h"
#include "game/cameras/CameraMovementHandler.h"
#include "game/menu/lvlSelection.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using game::CameraMovementHandler;
using Phase = input::TouchPhase;

// In degrees, except where it bounds `diffInMag`. It is far tighter than the gap between
// neighbouring coast rates in the scripts, for example 0.9025 and 0.857375, so a decay that runs
// one frame too few or too many fails the check.
constexpr float kTolerance = 1e-3f;

/// A pivot at the garage's car spot, its first child the garage camera's object, and the orbit
/// camera on it with the garage view open. The screen is the headless 1280 x 720, so the touch
/// region runs over the full width and from y 120 to y 600.
class GarageOrbit : public cameras_test::CamerasFixture {
protected:
    // The child has to exist before the component is added:
    // `FirstFrameTakesTheRegionFromTheScreenAndKeepsIt` finds `_cameraObj` set before a frame has
    // run. Pitch 30 and yaw 100 leave room on both sides, so the scripted drags neither reach the
    // pitch bounds of 10 and 80 nor cross the 0/360 wrap.
    GarageOrbit() {
        game::lvlSelection::IsInUpgrade = true;
        pivot_ = &object("Pivot");
        pivot_->transform().setEulerAngles({30, 100, 0});
        garageCamera_ = &engine_.createObject("GarageCamera", pivot_);
        orbit_ = &pivot_->addComponent<CameraMovementHandler>();
    }
    // `IsInUpgrade` is static and outlives the fixture, so a value left at true would leak into
    // the next test of the same process.
    ~GarageOrbit() override { game::lvlSelection::IsInUpgrade = false; }

    // These are reported angles, which wrap: a pitch set to -10 reads 350. Differences between two
    // readings are only meaningful while no turn crosses 0.
    Vec3 angles() const { return pivot_->transform().eulerAngles(); }

    /// One frame with `updates` reported in its input step; returns the yaw and pitch turned.
    Vec2 frame(const std::vector<input::TouchUpdate>& updates = {}) {
        // The angles are read before the step and again after it, so the result covers exactly one
        // frame. The axes swap on return: yaw is the turn about y but comes back as x, pitch the
        // reverse. A frame from pitch 30, yaw 100 to pitch 28, yaw 102 returns {2, -2}.
        const Vec3 before = angles();
        for (const input::TouchUpdate& u : updates) touch(u.id, u.position, u.phase);
        steps(1);
        return {angles().y - before.y, angles().x - before.x};
    }

    // An empty `touches` means that nothing is reported in that frame; a finger already down stays
    // down, since only an Ended update lifts it.
    struct Step {
        std::vector<input::TouchUpdate> touches;
        float yaw;    // degrees turned in this frame
        float pitch;  // degrees turned in this frame
        const char* what;
    };

    // The steps build on each other, as fingers and coast rates carry over from one to the next
    // and from one `run` call to the next within a test. Reordering or removing a step changes the
    // turns expected after it.
    void run(const std::vector<Step>& script) {
        for (const Step& s : script) {
            const Vec2 turned = frame(s.touches);
            EXPECT_NEAR(turned.x, s.yaw, kTolerance) << s.what;
            EXPECT_NEAR(turned.y, s.pitch, kTolerance) << s.what;
        }
    }

    engine::SceneObject* pivot_ = nullptr;
    engine::SceneObject* garageCamera_ = nullptr;
    CameraMovementHandler* orbit_ = nullptr;
};

// A drag turns 0.1 degrees per pixel, so 20 px give 2 degrees and 10 px give 1. The script adds up
// to 6.71 degrees of yaw and -7.75 of pitch, ending at pitch 22.25, so the clamp never affects the
// expected turns.
TEST_F(GarageOrbit, DragTurnsAtOnceHeldFingerKeepsItsRateAndReleaseCoastsAway) {
    run({
        {{{1, {640, 360}, Phase::Began}}, 0, 0, "a touch that begins does not turn yet"},
        {{{1, {660, 380}, Phase::Moved}}, 2, -2, "20 px right and up: yaw +2, pitch -2"},
        {{{1, {670, 380}, Phase::Moved}}, 1, -2, "only x moved: the pitch keeps its rate"},
        {{}, 1, -2, "held still: both axes keep their rates"},
        {{{1, {670, 380}, Phase::Ended}}, 0.95f, -1, "release: yaw x 0.95, pitch x 0.5"},
        {{}, 0.9025f, -0.5f, "coast"},
        {{}, 0.857375f, -0.25f, "coast"},
    });
    // The last frame still turned the yaw by 0.857 degrees, yet `xDiff` is already zero: it does
    // not hold the rate of the coast.
    EXPECT_FALSE(orbit_->isSingleTouchEnabled);
    EXPECT_FLOAT_EQ(orbit_->xDiff, 0.0f);
    EXPECT_NEAR(orbit_->eulerAngle.y, angles().y, kTolerance);
}

TEST_F(GarageOrbit, PitchIsClampedOnTheReportedAngleAndRollIsLevelled) {
    struct Case {
        Vec3 start;
        float pitch;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{5, 100, 0}, 10, "below the lower bound"},
        {{-10, 100, 0}, 80, "-10 reads 350, so it lands on the upper bound"},
        {{45, 100, 20}, 45, "inside the bounds; the roll goes"},
        {{85, 100, 0}, 80, "above the upper bound"},
    };
    // No touch is reported, so whatever changes here comes from the clamp and the levelling alone,
    // and the yaw has to stay at 100.
    for (const Case& c : cases) {
        pivot_->transform().setEulerAngles(c.start);
        frame();
        EXPECT_NEAR(angles().x, c.pitch, kTolerance) << c.what;
        EXPECT_NEAR(angles().y, 100, kTolerance) << c.what;
        EXPECT_NEAR(angles().z, 0, kTolerance) << c.what;
    }
    // The kept angles are the reported ones, before the clamp.
    pivot_->transform().setEulerAngles({-10, 100, 0});
    frame();
    EXPECT_NEAR(orbit_->eulerAngle.x, 350, kTolerance);
}

// Each case has just one reason to be idle. The 60 px move would turn the yaw by 6 degrees if it
// counted, and the start pose would show even a touch-free active frame, which would lift the
// pitch from 5 to 10 and take the roll from 20 to 0.
TEST_F(GarageOrbit, IdleWhileTheGarageIsClosedOrTheModeIsStatic) {
    struct Case {
        bool inUpgrade;
        CameraMovementHandler::CAMERA_MODE mode;
        const char* what;
    };
    const std::vector<Case> cases = {
        {false, CameraMovementHandler::CAMERA_MODE::FreeHand, "garage closed"},
        {true, CameraMovementHandler::CAMERA_MODE::Static, "static mode"},
    };
    int id = 1;
    for (const Case& c : cases) {
        game::lvlSelection::IsInUpgrade = c.inUpgrade;
        orbit_->CameraMode = c.mode;
        pivot_->transform().setEulerAngles({5, 100, 20});  // out of bounds, and rolled
        frame({{id, {640, 360}, Phase::Began}});
        frame({{id, {700, 400}, Phase::Moved}});
        frame({{id, {700, 400}, Phase::Ended}});
        EXPECT_NEAR(angles().x, 5, kTolerance) << c.what;
        EXPECT_NEAR(angles().y, 100, kTolerance) << c.what;
        EXPECT_NEAR(angles().z, 20, kTolerance) << c.what;
        EXPECT_FALSE(orbit_->isSingleTouchEnabled) << c.what;
        ++id;
    }
}

// The decay itself has to pause, not just the turning. The first open frame gives 1.9 x 0.95 =
// 1.805; had the rate kept decaying through the three closed frames, it would be about 1.548.
TEST_F(GarageOrbit, CoastWaitsWhileTheGarageIsClosedAndGoesOnWhenItOpens) {
    run({
        {{{1, {640, 360}, Phase::Began}}, 0, 0, "begin"},
        {{{1, {660, 360}, Phase::Moved}}, 2, 0, "drag"},
        {{{1, {660, 360}, Phase::Ended}}, 1.9f, 0, "release"},
    });
    game::lvlSelection::IsInUpgrade = false;
    run({{{}, 0, 0, "closed"}, {{}, 0, 0, "closed"}, {{}, 0, 0, "closed"}});
    game::lvlSelection::IsInUpgrade = true;
    run({{{}, 1.805f, 0, "open again: the coast goes on where it stopped"}});
}

// The bounds are exclusive, so a touch exactly on an edge counts as outside. The later moves lie
// well inside the region, and the 30 px one would turn 3 degrees if the place of the beginning did
// not decide.
TEST_F(GarageOrbit, TouchThatBeginsOutsideTheRegionNeverTurns) {
    struct Case {
        Vec2 begin;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{640, 100}, "bottom sixth"},       {{640, 650}, "top sixth"},
        {{640, 120}, "on the bottom edge"}, {{640, 600}, "on the top edge"},
        {{0, 360}, "on the left edge"},
    };
    int id = 1;
    for (const Case& c : cases) {
        run({
            {{{id, c.begin, Phase::Began}}, 0, 0, c.what},
            {{{id, {660, 360}, Phase::Moved}}, 0, 0, c.what},
            {{{id, {690, 390}, Phase::Moved}}, 0, 0, c.what},
            {{{id, {690, 390}, Phase::Ended}}, 0, 0, c.what},
        });
        ++id;
    }
}

// Back inside, the finger moves 20 px a frame, which as a live drag would turn 2 degrees. The
// expected values are instead 2 x 0.95 to the second and third power, so the drag stays ended
// although the finger never lifted.
TEST_F(GarageOrbit, DragThatLeavesTheRegionCoastsAndDoesNotResume) {
    run({
        {{{1, {640, 360}, Phase::Began}}, 0, 0, "begin"},
        {{{1, {660, 360}, Phase::Moved}}, 2, 0, "drag"},
        {{{1, {680, 650}, Phase::Moved}}, 1.9f, 0, "out through the top: coast"},
        {{{1, {700, 360}, Phase::Moved}}, 1.805f, 0, "back inside: still coasting"},
        {{{1, {720, 360}, Phase::Moved}}, 1.71475f, 0, "still coasting"},
    });
}

TEST_F(GarageOrbit, SecondFingerEndsTheDragAndTheFingerLeftOverDoesNotTurn) {
    run({
        {{{1, {640, 360}, Phase::Began}}, 0, 0, "begin"},
        {{{1, {660, 360}, Phase::Moved}}, 2, 0, "drag"},
        {{{2, {400, 700}, Phase::Began}}, 1.9f, 0, "second finger: the drag coasts"},
    });
    // Only the horizontal bounds count for two fingers: the second one is in the top sixth.
    EXPECT_TRUE(orbit_->isMultiTouchEnabled);
    EXPECT_FALSE(orbit_->isSingleTouchEnabled);

    // Both fingers move: the distance grows, so the pinch reads negative, scaled by 0.1.
    const float before = glm::distance(Vec2{660, 360}, Vec2{400, 700});
    // The distance goes from about 428.0 to 453.4 px, so `diffInMag` is expected near -2.54.
    const float after = glm::distance(Vec2{680, 360}, Vec2{380, 700});
    run({{{{1, {680, 360}, Phase::Moved}, {2, {380, 700}, Phase::Moved}}, 1.805f, 0, "pinch"}});
    EXPECT_NEAR(orbit_->diffInMag, 0.1f * (before - after), kTolerance);

    // Copied first, because the next frame overwrites the field: with three fingers down it fades
    // by a tenth, from about -2.54 to -2.29.
    const float pinch = orbit_->diffInMag;
    run({{{{3, {900, 360}, Phase::Began}}, 1.71475f, 0, "three fingers"}});
    EXPECT_FALSE(orbit_->isMultiTouchEnabled);
    EXPECT_NEAR(orbit_->diffInMag, pinch * 0.9f, kTolerance);

    run({
        {{{2, {380, 700}, Phase::Ended}, {3, {900, 360}, Phase::Ended}}, 1.6290125f, 0, "two lift"},
        {{{1, {700, 360}, Phase::Moved}}, 1.547562f, 0, "the finger left over does not turn"},
        {{{1, {720, 360}, Phase::Moved}}, 1.470184f, 0, "nor does it disturb the coast"},
    });
}

TEST_F(GarageOrbit, TwoFingersGateOnlyWhenBothAreHorizontallyInside) {
    struct Case {
        Vec2 second;
        bool multi;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{900, 50}, true, "below the region, horizontally inside"},
        {{0, 360}, false, "on the left edge"},
        {{1280, 360}, false, "on the right edge"},
    };
    int id = 1;
    for (const Case& c : cases) {
        // Both fingers begin in the same frame, so no single-finger drag comes before the pair.
        frame({{id, {640, 360}, Phase::Began}, {id + 1, c.second, Phase::Began}});
        EXPECT_EQ(orbit_->isMultiTouchEnabled, c.multi) << c.what;
        EXPECT_FALSE(orbit_->isSingleTouchEnabled) << c.what;
        // Both fingers lift and an empty frame follows, so the next case starts with no finger
        // down; the ids move on by two because each case uses a pair.
        frame({{id, {640, 360}, Phase::Ended}, {id + 1, c.second, Phase::Ended}});
        frame();
        id += 2;
    }
}

TEST_F(GarageOrbit, FirstFrameTakesTheRegionFromTheScreenAndKeepsIt) {
    EXPECT_EQ(orbit_->_cameraObj, garageCamera_);
    EXPECT_EQ(CameraMovementHandler::Instance(), orbit_);

    // The screen changes before the component's first frame, which therefore measures 1000 x 600:
    // a sixth, 100 px, is left out at the bottom and at the top, giving y 100 to 500.
    engine_.setScreenSize(1000, 600);
    frame();
    EXPECT_EQ(orbit_->TouchLimit, (ui::Rect{0, 100, 1000, 400}));
    EXPECT_FLOAT_EQ(orbit_->RightLimit, 1000);
    EXPECT_FLOAT_EQ(orbit_->UpLimit, 500);
    EXPECT_FLOAT_EQ(orbit_->fieldOfView, 60);

    // Measured again, this screen would give a region from y 200 to 1000, so the unchanged values
    // show that the first measurement is kept.
    engine_.setScreenSize(2000, 1200);
    frame();
    EXPECT_EQ(orbit_->TouchLimit, (ui::Rect{0, 100, 1000, 400}));
    EXPECT_FLOAT_EQ(orbit_->UpLimit, 500);
}

TEST_F(GarageOrbit, LerpingPositionStepsTowardTheTarget) {
    const engine::Operation* op =
        engine_.registry().findOperation("CameraMovementHandler.CheckForLerpingPosition");
    ASSERT_NE(op, nullptr);
    frame();  // a game frame of 0.02 s: each call closes 2 x 0.02 of the way
    orbit_->targetPos = {10, 0, -5};
    // The operation moves the local position, which starts at the origin: 4 % of {10, 0, -5} is
    // {0.4, 0, -0.2}. The second call closes 4 % of the remaining 9.6, reaching x 0.784, so the
    // steps shrink and are not a fixed length.
    op->invoke(*orbit_, {});
    const Vec3 once = pivot_->transform().localPosition();
    EXPECT_NEAR(once.x, 0.4f, 1e-5f);
    EXPECT_NEAR(once.z, -0.2f, 1e-5f);
    op->invoke(*orbit_, {});
    EXPECT_NEAR(pivot_->transform().localPosition().x, 0.4f + 9.6f * 0.04f, 1e-5f);
}

// The turn comes off before the clamp, and only beyond 360, not at it: if 360 became 0, the case
// with bounds 0 to 10 would give 0 instead of 10. Likewise 800 becomes 440, where repeated
// subtraction would give 80.
TEST(CameraMovementHandlerClampAngle, RemovesOneTurnThenClamps) {
    struct Case {
        float angle, min, max, expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {370, 0, 360, 10, "above a turn loses 360"},
        {-370, -360, 360, -10, "below minus a turn gains 360"},
        {800, 0, 720, 440, "only one turn comes off"},
        {360, 0, 10, 10, "exactly a turn stays, then clamps"},
        {5, 10, 80, 10, "clamped to the minimum"},
        {90, 10, 80, 80, "clamped to the maximum"},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraMovementHandler::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.what;
}

}  // namespace
