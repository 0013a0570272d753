// Trigger props and finish gates: thrown balls and wheels, the finish effect and the gate,
// objects that hide themselves, scrolling textures, bodies snapped to their parent.
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "LevelObjectsFixture.h"
#include "engine/Binding.h"
#include "engine/ComponentRegistry.h"
#include "game/levelobjects/BallsTrig.h"
#include "game/levelobjects/CableWheel.h"
#include "game/levelobjects/DisableIt.h"
#include "game/levelobjects/LevelObjectsModule.h"
#include "game/levelobjects/RenderScroller.h"
#include "game/levelobjects/SavePointAnimator.h"
#include "game/levelobjects/finishHandler.h"
#include "game/levelobjects/myrigids.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using levelobjects_test::kFrame;
using levelobjects_test::LevelObjectsFixture;

// Tests built on this fixture trigger a prop in two ways. The first lets a moving body enter a
// real volume, while the throw tests after it hand a tagged collider straight to the handler, so
// their result does not depend on the physics step finding an overlap.
class Props : public LevelObjectsFixture {
protected:
    /// A resting body without gravity, so a throw shows as its velocity alone.
    physics::Rigidbody& ball(const std::string& name, Vec3 position, bool kinematic,
                             Vec3 eulerDegrees = {0, 0, 0}) {
        engine::SceneObject& b = box(name, position);
        // The throw follows the body's own up axis, so this rotation decides the direction of the
        // expected velocity.
        b.transform().setEulerAngles(eulerDegrees);
        physics::Rigidbody& rb = body(b);
        rb.setUseGravity(false);
        rb.setKinematic(kinematic);
        return rb;
    }
};

TEST_F(Props, BallsAreLetGoAndThrownUpTheirOwnAxisWhenTheCarDrivesIn) {
    // Both balls start kinematic, so the kinematic flag turning false shows that the trigger
    // released them.
    physics::Rigidbody& upright = ball("Ball", {0, 0, 0}, true);
    // Its own up points along world -X.
    physics::Rigidbody& tilted = ball("Tilted", {5, 0, 0}, true, {0, 0, 90});
    // The heavier ball must leave as fast as the other one. A throw that divided by mass would
    // give it a different speed and fail the check below.
    tilted.setMass(40.0f);
    auto& pile = trigger("Pile", {0, 0, 20}, {4, 4, 4}).addComponent<game::BallsTrig>();
    pile.mrigid = {&upright, &tilted};
    steps(1);

    // A Player body gliding into the volume: the physics step reports the entry.
    engine::SceneObject& car = box("Car", {0, 0, 14});
    // The tag has to be in place before the body reaches the volume, because the trigger reacts to
    // Player alone. Gravity is off so that the car keeps its height and glides straight along Z
    // into the volume.
    car.setTag("Player");
    body(car).setUseGravity(false);
    body(car).setVelocity({0, 0, 10});
    steps(40);
    EXPECT_FALSE(upright.isKinematic());
    EXPECT_FALSE(tilted.isKinematic());
    expectNear(upright.velocity(), {0, 25, 0});
    // A turn of 90 degrees about Z carries local up (0, 1, 0) to world (-1, 0, 0), so a throw of
    // 25 becomes (-25, 0, 0).
    expectNear(tilted.velocity(), {-25, 0, 0});  // the same for 40 kg

    // Entered again: thrown again from where they are, at the speed they have.
    pile.onTriggerEnter(collider("Player"));
    // The throw adds to the velocity and does not replace it: 25 from the first entry plus 25 from
    // this one gives 50.
    expectNear(upright.velocity(), {0, 50, 0});
}

// The two props are watched through different signs. The ball is kinematic, so an unwanted release
// would show in its flag; the wheel is dynamic, so an unwanted throw would show in its velocity.
TEST_F(Props, ThrowsIgnoreAnythingButThePlayer) {
    physics::Rigidbody& kept = ball("Ball", {0, 0, 0}, true);
    physics::Rigidbody& wheel = ball("Wheel", {5, 0, 0}, false);
    auto& pile = object("Pile").addComponent<game::BallsTrig>();
    pile.mrigid = {&kept};
    auto& wheels = object("Wheels").addComponent<game::CableWheel>();
    wheels.myBodies = {&wheel};
    steps(1);
    // The lower-case "player" is in the list because the tag comparison must be case-sensitive.
    for (const char* tag : {"Untagged", "Obstacle", "player"}) {
        pile.onTriggerEnter(collider(tag));
        wheels.onTriggerEnter(collider(tag));
    }
    EXPECT_TRUE(kept.isKinematic());
    expectNear(wheel.velocity(), {0, 0, 0});
}

TEST_F(Props, CableWheelsThrowDynamicBodiesAndLeaveKinematicOnesWhereTheyAre) {
    physics::Rigidbody& loose = ball("Loose", {0, 0, 0}, false);
    physics::Rigidbody& fixed = ball("Fixed", {5, 0, 0}, true);
    auto& wheels = object("Wheels").addComponent<game::CableWheel>();
    // The null entry stands for an empty slot in the list, which the handler has to pass over
    // without failing. Unlike BallsTrig, this prop must not release the kinematic body.
    wheels.myBodies = {&loose, &fixed, nullptr};
    steps(1);

    wheels.onTriggerEnter(collider("Player"));
    expectNear(loose.velocity(), {0, 25, 0});
    // These steps give the kinematic body time to drift if it had been thrown. Without gravity the
    // loose one rises at a steady 25, so it passes height 4 after 0.16 s.
    steps(10);
    EXPECT_TRUE(fixed.isKinematic());
    expectNear(fixed.transform().position(), {5, 0, 0});
    EXPECT_GT(loose.transform().position().y, 4.0f);
}

TEST_F(Props, TheFinishEffectIsShown) {
    engine::SceneObject& effect = object("Confetti");
    // The effect is hidden first, so that finding it active afterwards can only come from the call
    // under test.
    effect.setActive(false);
    auto& finish = object("Finish").addComponent<game::finishHandler>();
    finish.finishParticles = &effect;
    finish.ShowParticels();
    EXPECT_TRUE(effect.activeInHierarchy());
}

// The lift is measured in the gate's local space. The site stands at height 100, so mixing world
// and local heights would put the gate far from the expected values.
TEST_F(Props, EachOpenGatesLiftsTheGateFiftyAboveWhereItIsThen) {
    engine::SceneObject& site = object("Site");
    site.transform().setPosition({0, 100, 0});
    engine::SceneObject& gate = engine_.createObject("Gate", &site);
    gate.transform().setLocalPosition({3, 0, 4});
    auto& gates = object("Gates").addComponent<game::finishHandler>();
    gates.finishParticles = &gate;

    gates.openGates();
    frames(60);  // half of the 2 s lift
    expectNear(gate.transform().localPosition(), {3, 25, 4});
    // The second call comes while the first lift is halfway, at 25. Its goal is counted from
    // there, 25 + 50 = 75, and not from the first goal, which would give 100.
    gates.openGates();
    frames(120);
    expectNear(gate.transform().localPosition(), {3, 75, 4});
    // Another second passes to show that the gate rests at 75 and that no remainder of the first
    // lift still moves it.
    frames(60);
    expectNear(gate.transform().localPosition(), {3, 75, 4});
}

TEST_F(Props, DisableItHidesItsObjectASecondAfterEachShowing) {
    engine::SceneObject& spark = object("Spark");
    auto& hider = spark.addComponent<game::DisableIt>();
    // The hiding is already scheduled when the component is added, before any frame has run.
    EXPECT_TRUE(hider.isScheduled("DisableMe"));
    frames(59);
    EXPECT_TRUE(spark.activeSelf());
    frames(1);
    EXPECT_FALSE(spark.activeSelf());

    // Half a second passes while the object is hidden. The delay must start afresh at the next
    // showing: a timer repeating each second from the start would hide the object 30 frames after
    // it is shown again, not 60.
    frames(30);
    spark.setActive(true);
    frames(59);
    EXPECT_TRUE(spark.activeSelf());
    frames(1);
    EXPECT_FALSE(spark.activeSelf());
}

TEST_F(Props, NamedOperationsAreRegistered) {
    engine::ComponentRegistry& registry = engine_.registry();
    game::registerLevelObjects(registry);
    for (const char* type :
         {"moveObj", "RotateObject", "ScaleObj", "AeroplaneTrigger", "BallsTrig", "CableWheel",
          "finishHandler", "DisableIt", "SavePointAnimator", "RenderScroller", "myrigids"})
        EXPECT_NE(registry.find(type), nullptr) << type;
    for (const char* op :
         {"RotateObject.CanRun", "DisableIt.DisableMe", "SavePointAnimator.DisableIt",
          "finishHandler.ShowParticels", "finishHandler.openGates"})
        EXPECT_NE(registry.findOperation(op), nullptr) << op;

    // The save-point marker's animation hides it by name.
    engine::SceneObject& marker = object("Marker");
    auto& animator = marker.addComponent<game::SavePointAnimator>();
    // The operation is looked up by its registered string, so renaming it in the module breaks
    // this call even though the C++ method still compiles.
    engine::Binding{&animator, "SavePointAnimator.DisableIt", {}, false}.invoke();
    EXPECT_FALSE(marker.activeSelf());
}

TEST_F(Props, MyrigidsSnapsItsBodyToItsParentsOrigin) {
    engine::SceneObject& holder = object("Holder");
    holder.transform().setPosition({7, 8, 9});
    engine::SceneObject& crate = engine_.createObject("Crate", &holder);
    crate.transform().setLocalPosition({1, 2, 3});
    auto& snapped = crate.addComponent<physics::Rigidbody>();
    // Gravity would pull the body away from the origin within the same step and blur the
    // comparison.
    snapped.setUseGravity(false);
    holder.addComponent<game::myrigids>().Mrigid = &snapped;
    // This component has no body assigned. The frame below must get through its update without
    // using the unset pointer.
    object("Empty").addComponent<game::myrigids>();

    frames(1, physics_test::kStep);
    expectNear(crate.transform().localPosition(), {0, 0, 0});
    expectNear(crate.transform().position(), {7, 8, 9});
}

// One row of the scrolling table: the switches to set on the scroller, then the offsets expected
// on both materials. Checking both also catches a write to the wrong material.
struct ScrollCase {
    const char* name;
    bool front, toLeft, backward;
    int indexValue;
    double timeScale;
    /// Material 0's and material 1's offsets after 1 s of real time (speed 2).
    Vec2 first, second;
};

// GoogleTest finds this function by argument lookup and uses it to print the parameter. Without it
// a failure would show the raw bytes of the struct.
void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface is mixed in so that the Props helpers stay usable in parameterised tests. The
// TEST_F at the end shares this class but runs without a parameter, so it must not call GetParam.
class Scrolling : public Props, public testing::WithParamInterface<ScrollCase> {
protected:
    /// Two materials; the shared first one starts at offset (0.3, 0.7).
    render::MeshRenderer& surface() {
        auto first = std::make_shared<render::Material>();
        first->setMainTextureOffset({0.3f, 0.7f});
        shared = first;
        auto& renderer = object("Belt").addComponent<render::MeshRenderer>();
        // The second material keeps its default offset of (0, 0), which is what the table expects
        // wherever it is not scrolled.
        renderer.setSharedMaterials({first, std::make_shared<render::Material>()});
        return renderer;
    }

    std::shared_ptr<render::Material> shared;
};

TEST_P(Scrolling, WritesTheGameTimeTimesTheSpeedOnOneAxis) {
    const ScrollCase& c = GetParam();
    render::MeshRenderer& renderer = surface();
    auto& scroller = renderer.object().addComponent<game::RenderScroller>();
    scroller.AnimationSpeed = 2.0f;
    scroller.front = c.front;
    scroller.ToLeft = c.toLeft;
    scroller.backward = c.backward;
    scroller.indexValue = c.indexValue;
    engine_.setTimeScale(c.timeScale);

    // One real second passes. At speed 2 and normal time the offset reaches 1 * 2 = 2; at time
    // scale 0.5 only half a second of game time passes, giving 1.
    frames(60, kFrame);
    const auto& own = renderer.materials();
    const float tolerance = 1e-4f;
    EXPECT_NEAR(own[0]->mainTextureOffset().x, c.first.x, tolerance);
    EXPECT_NEAR(own[0]->mainTextureOffset().y, c.first.y, tolerance);
    EXPECT_NEAR(own[1]->mainTextureOffset().x, c.second.x, tolerance);
    EXPECT_NEAR(own[1]->mainTextureOffset().y, c.second.y, tolerance);
    // The renderer's own copies scroll; the shared material stays.
    EXPECT_EQ(shared->mainTextureOffset(), Vec2(0.3f, 0.7f));
}

// The front switch picks V instead of U, and each axis has its own switch for the sign. The lambda
// turns the row's name into the test's name, so names must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Axes, Scrolling,
    testing::Values(ScrollCase{"U", false, false, false, 0, 1.0, {2, 0.7f}, {0, 0}},
                    ScrollCase{"ULeft", false, true, false, 0, 1.0, {-2, 0.7f}, {0, 0}},
                    ScrollCase{"V", true, false, false, 0, 1.0, {0.3f, 2}, {0, 0}},
                    ScrollCase{"VBackward", true, false, true, 0, 1.0, {0.3f, -2}, {0, 0}},
                    // ToLeft belongs to U and backward to V.
                    ScrollCase{"VIgnoresToLeft", true, true, false, 0, 1.0, {0.3f, 2}, {0, 0}},
                    ScrollCase{"UIgnoresBackward", false, false, true, 0, 1.0, {2, 0.7f}, {0, 0}},
                    // Another material takes the axis it keeps from material 0.
                    ScrollCase{"SecondU", false, false, false, 1, 1.0, {0.3f, 0.7f}, {2, 0.7f}},
                    ScrollCase{"SecondV", true, false, false, 1, 1.0, {0.3f, 0.7f}, {0.3f, 2}},
                    ScrollCase{"SlowMotion", false, false, false, 0, 0.5, {1, 0.7f}, {0, 0}},
                    // An index naming no material writes nothing.
                    ScrollCase{
                        "NoSuchMaterial", false, false, false, 2, 1.0, {0.3f, 0.7f}, {0, 0}}),
    [](const testing::TestParamInfo<ScrollCase>& c) { return std::string(c.param.name); });

TEST_F(Scrolling, StandsStillWhilePausedOrSwitchedOff) {
    render::MeshRenderer& renderer = surface();
    auto& scroller = renderer.object().addComponent<game::RenderScroller>();
    frames(30, kFrame);
    // The speed is left at its default here: half a second of game time gives 0.5, so that default
    // is 1.
    EXPECT_NEAR(scroller.offset, 0.5f, 1e-5f);
    engine_.setTimeScale(0.0);
    frames(30, kFrame);
    EXPECT_NEAR(renderer.materials()[0]->mainTextureOffset().x, 0.5f, 1e-5f);

    engine_.setTimeScale(1.0);
    // Time runs again from here, so only the cleared switch can keep the offset at 0.5.
    scroller.StartAnimation = false;
    frames(30, kFrame);
    EXPECT_NEAR(renderer.materials()[0]->mainTextureOffset().x, 0.5f, 1e-5f);
}

}  // namespace
