// Trigger and collision reports: enter once per entry, stay on each step inside, collision enter
// on first touch; one collision object per compound body; reports checked before each call
// while handlers hide or destroy objects; disabled colliders and hidden objects report nothing.
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "physics/BulletAccess.h"

namespace {

using engine::Vec3;
using physics_test::PhysicsFixture;
using physics_test::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class Reports : public PhysicsFixture {
protected:
    /// A body without gravity gliding along +X at 5 units per second.
    engine::SceneObject& glider(const std::string& name, Vec3 position) {
        engine::SceneObject& g = box(name, position);
        body(g).setUseGravity(false);
        body(g).setVelocity({5, 0, 0});
        return g;
    }

    long count(const std::string& line) const {
        return std::count(reports_.begin(), reports_.end(), line);
    }
};

TEST_F(Reports, TriggerEnterOncePerEntryAndStayOnEachStepInside) {
    // The ground overlaps the volume but is never inside it.
    ground(-0.6f);
    record(trigger("Coin", {0, 0, 0}));
    record(glider("Car", {-5.05f, 0, 0}));

    // The car's box (half 0.5) overlaps the volume (half 1) while |x| < 1.5: x = -5.05 + 0.1 n
    // is inside from step 36 to step 65.
    steps(35);
    EXPECT_THAT(reports_, IsEmpty());
    steps(1);
    EXPECT_THAT(reports_, UnorderedElementsAre("Car: enter Coin", "Coin: enter Car"));
    reports_.clear();
    steps(29);
    EXPECT_EQ(count("Car: stay Coin"), 29);
    EXPECT_EQ(count("Coin: stay Car"), 29);
    EXPECT_EQ(reports_.size(), 58u);
    reports_.clear();
    steps(20);
    EXPECT_THAT(reports_, IsEmpty());

    // Back to the start, and through again: a new entry.
    engine_.findObjects("Car", true).front()->transform().setPosition({-5.05f, 0, 0});
    steps(36);
    EXPECT_THAT(reports_, UnorderedElementsAre("Car: enter Coin", "Coin: enter Car"));
}

TEST_F(Reports, ABodyAtRestInsideStaysInsideAwakeOrAsleep) {
    ground();
    record(trigger("Pad", {0, 0.5f, 0}, {4, 2, 4}));
    engine::SceneObject& crate = box("Crate", {0, 0.5f, 0});
    record(crate);

    steps(300);
    EXPECT_TRUE(body(crate).isSleeping());
    EXPECT_EQ(count("Crate: enter Pad"), 1);
    EXPECT_EQ(count("Crate: stay Pad"), 299);
    EXPECT_EQ(count("Pad: stay Crate"), 299);
}

TEST_F(Reports, CollisionEnterOnFirstTouchAndAgainOnlyAfterSeparating) {
    record(ground());
    engine::SceneObject& crate = box("Crate", {0, 2, 0});
    // Awake all the time, like a car's chassis: resting contact must not flicker.
    body(crate).setSleepingAllowed(false);
    Recorder& crateLog = record(crate);

    steps(300);
    EXPECT_THAT(reports_, UnorderedElementsAre("Crate: hit Ground", "Ground: hit Crate"));
    ASSERT_EQ(crateLog.collisions.size(), 1u);
    const engine::Collision& hit = crateLog.collisions.front();
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);    // away from the ground
    EXPECT_NEAR(hit.point.y, 0.0f, 0.1f);      // within the step's penetration
    EXPECT_LT(hit.relativeVelocity.y, -4.0f);  // falling onto it
    EXPECT_EQ(hit.other.get(),
              engine_.findObjects("Ground", true).front()->getComponent<physics::BoxCollider>());

    crate.transform().setPosition({0, 2, 0});
    steps(100);
    EXPECT_EQ(count("Crate: hit Ground"), 2);
    EXPECT_EQ(count("Ground: hit Crate"), 2);
}

/// Notes the tag of each collider that enters its volume.
class TagReader : public engine::Component {
public:
    void onTriggerEnter(engine::Component& other) override { seen.push_back(other.object().tag()); }
    std::vector<std::string> seen;
};

TEST_F(Reports, ACompoundBodyIsOneCollisionObjectReportedFromItsRoot) {
    // A car: a box on the root and one on a child object, passing a coin and then dropping
    // onto the ground.
    record(ground(-2.0f));
    engine::SceneObject& coin = trigger("Coin", {0, 0, 0});
    record(coin);
    TagReader& tags = coin.addComponent<TagReader>();
    engine::SceneObject& car = glider("Car", {-4.05f, 0, 0});
    car.setTag("Player");
    engine::SceneObject& cabin = engine_.createObject("Cabin", &car);
    cabin.transform().setLocalPosition({1.2f, 0, 0});
    cabin.addComponent<physics::BoxCollider>();
    record(car);
    record(cabin);
    // A wide sensor volume riding on the car: it never reports the car itself, and it passes
    // over a crate beside the car's path.
    engine::SceneObject& sensor = engine_.createObject("Sensor", &car);
    auto& volume = sensor.addComponent<physics::BoxCollider>();
    volume.setSize({1, 1, 4});
    volume.setTrigger(true);
    record(sensor);
    engine::SceneObject& crate = box("Crate", {0, 0, 1.7f});
    body(crate).setUseGravity(false);

    steps(1);
    // The ground, the coin, the car, its sensor and the crate.
    EXPECT_EQ(physics::bulletWorld(world()).getNumCollisionObjects(), 5);

    steps(40);
    EXPECT_EQ(count("Car: enter Coin"), 1);
    EXPECT_EQ(count("Coin: enter Car"), 1);
    EXPECT_THAT(tags.seen, ElementsAre("Player"));
    EXPECT_EQ(count("Sensor: enter Crate"), 1);
    EXPECT_EQ(count("Sensor: enter Car") + count("Car: enter Sensor"), 0);
    EXPECT_EQ(count("Car: hit Crate"), 0);

    body(car).setUseGravity(true);
    body(car).setVelocity({0, 0, 0});
    steps(100);
    EXPECT_EQ(count("Car: hit Ground"), 1);
    EXPECT_EQ(count("Ground: hit Car"), 1);
    // Reports go to the Rigidbody's object, not to the object of the part that touched.
    EXPECT_EQ(std::count_if(reports_.begin(), reports_.end(),
                            [](const std::string& r) { return r.starts_with("Cabin"); }),
              0);
}

enum class Take { Hide, Destroy };

/// On entering a volume, hides or destroys the other side, as a coin rule does.
class Taker : public engine::Component {
public:
    Taker(Take take, std::vector<std::string>* log) : take_(take), log_(log) {}
    void onTriggerEnter(engine::Component& other) override {
        log_->push_back(object().name() + " took " + other.object().name());
        if (take_ == Take::Hide) {
            other.object().setActive(false);
        } else {
            engine().destroy(other.object());
        }
    }

private:
    Take take_;
    std::vector<std::string>* log_;
};

class HandlerChanges : public Reports, public ::testing::WithParamInterface<Take> {};

TEST_P(HandlerChanges, DropWhatRemainsOfReportsAboutTheChangedObject) {
    // The car enters two coins in one step; every side of both entries takes the other side,
    // as a coin rule hides its coin. Whatever runs first, nothing that was taken acts or is
    // taken afterwards.
    trigger("Coin", {0, 0, 0}).addComponent<Taker>(GetParam(), &reports_);
    trigger("Other", {0, 0, 1.4f}).addComponent<Taker>(GetParam(), &reports_);
    glider("Car", {-2.05f, 0, 0}).addComponent<Taker>(GetParam(), &reports_);

    steps(10);
    ASSERT_THAT(reports_, ::testing::Not(IsEmpty()));
    std::vector<std::string> gone;
    for (const std::string& line : reports_) {
        const std::string taker = line.substr(0, line.find(' '));
        const std::string taken = line.substr(line.rfind(' ') + 1);
        EXPECT_THAT(gone, ::testing::Not(::testing::Contains(taker))) << line;
        EXPECT_THAT(gone, ::testing::Not(::testing::Contains(taken))) << line;
        gone.push_back(taken);
    }
    const std::size_t taken = reports_.size();
    steps(10);
    EXPECT_EQ(reports_.size(), taken);
}

INSTANTIATE_TEST_SUITE_P(Ways, HandlerChanges, ::testing::Values(Take::Hide, Take::Destroy),
                         [](const auto& row) {
                             return std::string(row.param == Take::Hide ? "Hide" : "Destroy");
                         });

enum class Off { DisableComponent, HideObject };

class SwitchedOff : public Reports, public ::testing::WithParamInterface<Off> {
protected:
    void setOn(engine::SceneObject& o, bool on) {
        if (GetParam() == Off::DisableComponent) {
            o.getComponent<physics::BoxCollider>()->setEnabled(on);
        } else {
            o.setActive(on);
        }
    }
};

TEST_P(SwitchedOff, AColliderThatDoesNotCountReportsAndStopsNothing) {
    engine::SceneObject& floor = ground();
    record(floor);
    engine::SceneObject& coin = trigger("Coin", {0, 2, 0});
    record(coin);
    engine::SceneObject& crate = box("Crate", {0, 4, 0});
    record(crate);
    setOn(floor, false);
    setOn(coin, false);

    steps(60);
    EXPECT_THAT(reports_, IsEmpty());
    EXPECT_LT(position(crate).y, -1.0f);

    setOn(floor, true);
    setOn(coin, true);
    crate.transform().setPosition({0, 4, 0});
    body(crate).setVelocity({0, 0, 0});
    steps(100);
    EXPECT_EQ(count("Crate: enter Coin"), 1);
    EXPECT_EQ(count("Crate: hit Ground"), 1);
    EXPECT_NEAR(position(crate).y, 0.5f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchedOff,
                         ::testing::Values(Off::DisableComponent, Off::HideObject),
                         [](const auto& row) {
                             return std::string(row.param == Off::DisableComponent
                                                    ? "DisabledComponent"
                                                    : "HiddenObject");
                         });

}  // namespace
