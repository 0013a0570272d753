// Component steps: the order of creation, showing and hiding, destroying, scene loads and the
// lookups of static references.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/FieldVisitor.h"
#include "engine/Instance.h"
#include "support/EngineFixture.h"

namespace {

using ::testing::ElementsAre;
using testing_support::EngineFixture;

/// Logs "<label>:<step>" for the steps it is given.
class StepLog : public engine::Component {
public:
    std::string label = "x";
    bool logFrames = false;

    // Scene files can set the label; logFrames is not reflected, so tests turn it on from code.
    void reflect(engine::FieldVisitor& v) override { v.field("label", label); }
    void onCreate() override { say("create"); }
    void onEnable() override { say("enable"); }
    void onDisable() override { say("disable"); }
    void onFirstFrame() override { say("first"); }
    // Silent unless logFrames is set, so tests can run frames and still compare exact lists of
    // lines, such as the single "hidden:first" after a frame.
    void onUpdate() override {
        if (logFrames) say("update");
    }
    void onDestroy() override { say("destroy"); }

private:
    void say(const char* step) { engine::log(label + ":" + step); }
};

/// Runs a hook in each step of the frame, to show their order.
class FrameProbe : public engine::Component {
public:
    // Called without a check in the four steps below, and calling an empty std::function throws
    // std::bad_function_call: set it before the component's first frame.
    std::function<void(const char*)> hook;
    void onFirstFrame() override { hook("first"); }
    void onPhysicsStep() override { hook("physics"); }
    void onUpdate() override { hook("update"); }
    void onLateUpdate() override { hook("late"); }
};

// The engine-wide half of the order check: it reports to the same list as FrameProbe, so the steps
// of systems and components end up in one sequence.
class ProbeSystem : public engine::EngineSystem {
public:
    std::function<void(const char*)> hook;
    void input() override { hook("input"); }
    void stepWorld(double) override { hook("world"); }
    void deliverReports() override { hook("reports"); }
    void advanceTimed(double, double) override { hook("tweens"); }
    void render() override { hook("render"); }
};

/// Destroys another object in its every-frame step.
class Destroyer : public engine::Component {
public:
    // Doubles as the trigger: while it is null onUpdate does nothing, so a test chooses the frame
    // of the destruction by when it sets it.
    engine::SceneObject* victim = nullptr;
    engine::Ref<StepLog> victimRef;
    bool refWasNoneAtOnce = false;
    void onUpdate() override {
        if (!victim) return;
        engine().destroy(*victim);
        // Read right after destroy() and before the frame goes on, to show that the reference is
        // none by the time the call returns, not at the end of the frame.
        refWasNoneAtOnce = victimRef == nullptr;
        // Cleared so that later frames do not destroy through a pointer to an object that is gone.
        victim = nullptr;
    }
};

class Lifecycle : public EngineFixture {
protected:
    Lifecycle() { engine_.registry().add<StepLog>("StepLog"); }

    // Hands over the lines and leaves the list empty, so a check sees just what was logged since
    // the take() before it.
    std::vector<std::string> take() { return std::exchange(lines_, {}); }
};

// startScene returns with creation and enabled steps done, in two passes: "b:create" comes before
// "a1:enable" although they belong to different roots. The first-frame steps wait for the frame.
TEST_F(Lifecycle, SceneLoadRunsAllCreationStepsThenAllEnabledStepsInFileOrder) {
    engine_.startScene("lifecycle_a");
    EXPECT_THAT(take(), ElementsAre("a1:create", "a2:create", "a1child:create", "b:create",
                                    "a1:enable", "a2:enable", "a1child:enable", "b:enable"));
    frames(1);
    EXPECT_THAT(take(), ElementsAre("a1:first", "a2:first", "a1child:first", "b:first"));
    EXPECT_EQ(engine_.activeScene()->name(), "lifecycle_a");
    EXPECT_EQ(engine_.activeScene()->buildIndex(), 0);
}

TEST_F(Lifecycle, ShowingRunsCreationAndEnabledStepsInsideTheCallAndFirstFrameLater) {
    engine_.startScene("lifecycle_a");
    frames(1);
    take();
    engine::SceneObject* hidden = engine_.activeScene()->find("A/Hidden");
    ASSERT_NE(hidden, nullptr);
    hidden->setActive(true);
    EXPECT_THAT(take(), ElementsAre("hidden:create", "hidden:enable"));
    // No frame has run since the object was shown, so its first-frame step is still due. Hiding
    // and showing it again repeats the enabled step but not creation, and the frame below runs
    // "first" once.
    hidden->setActive(false);
    hidden->setActive(true);
    EXPECT_THAT(take(), ElementsAre("hidden:disable", "hidden:enable"));
    frames(1);
    EXPECT_THAT(take(), ElementsAre("hidden:first"));
}

TEST_F(Lifecycle, HidingAParentDisablesTheSubtreeAndAComponentSwitchToggles) {
    engine_.startScene("lifecycle_a");
    take();
    engine::SceneObject* a = engine_.activeScene()->find("A");
    a->setActive(false);
    // "b" sits outside A and "hidden" was not enabled, so neither logs a line.
    EXPECT_THAT(take(), ElementsAre("a1:disable", "a2:disable", "a1child:disable"));
    EXPECT_FALSE(engine_.activeScene()->find("A/A1")->activeInHierarchy());
    a->setActive(true);
    take();
    auto* first = a->getComponent<StepLog>();
    first->setEnabled(false);
    first->setEnabled(true);
    EXPECT_THAT(take(), ElementsAre("a1:disable", "a1:enable"));
}

TEST_F(Lifecycle, FrameStepsRunInTheDocumentedOrder) {
    std::vector<std::string> order;
    const auto hook = [&](const char* step) { order.emplace_back(step); };
    // A local registered with an engine that outlives it, hence removeSystem() before the test
    // ends.
    ProbeSystem system;
    system.hook = hook;
    engine_.addSystem(system);
    auto& probe = object("probe").addComponent<FrameProbe>();
    probe.hook = hook;
    probe.schedule("Scheduled", 0.0, [&] { order.emplace_back("scheduled"); });
    // The list goes in as a parameter, not a capture: the lambda is a temporary that is gone when
    // the coroutine resumes, while the reference parameter is kept in the coroutine's own frame.
    probe.start([](std::vector<std::string>& out) -> engine::Sequence {
        co_await engine::nextFrame();
        out.emplace_back("sequence");
    }(order));
    engine_.dispatcher().post([&] { order.emplace_back("posted"); });
    engine_.runFrame(0.02);  // exactly one fixed step
    engine_.removeSystem(system);
    EXPECT_THAT(order, ElementsAre("input", "posted", "first", "physics", "world", "reports",
                                   "update", "scheduled", "sequence", "tweens", "late", "render"));
}

TEST_F(Lifecycle, DestroyingTakesEffectAtOnce) {
    engine::SceneObject& victim = object("victim");
    auto& log = victim.addComponent<StepLog>();
    log.label = "victim";
    log.logFrames = true;
    engine::SceneObject& child = engine_.createObject("child", &victim);
    engine::Ref<engine::SceneObject> childRef = &child;
    frames(1);

    // Created after the victim: the victim steps first in the frame the destroyer acts.
    auto& destroyer = object("destroyer").addComponent<Destroyer>();
    destroyer.victim = &victim;
    destroyer.victimRef = &log;
    take();
    frames(1);
    EXPECT_TRUE(destroyer.refWasNoneAtOnce);
    EXPECT_EQ(childRef, nullptr);
    EXPECT_EQ(engine_.findComponent<StepLog>(), nullptr);
    // The update line comes from the victim's own turn, before the destroyer's. Disable and
    // destroy are then logged inside the destroy() call, and the two further frames add nothing.
    EXPECT_THAT(take(), ElementsAre("victim:update", "victim:disable", "victim:destroy"));
    frames(2);
    EXPECT_TRUE(take().empty());
}

TEST_F(Lifecycle, DestroyedBeforeItsTurnGetsNoStepInThatFrame) {
    // Created before the victim, the other way round from the test above, so the victim's update
    // is still ahead when the destroyer acts and has to be dropped.
    auto& destroyer = object("destroyer").addComponent<Destroyer>();
    engine::SceneObject& victim = object("victim");
    auto& log = victim.addComponent<StepLog>();
    log.label = "victim";
    log.logFrames = true;
    frames(1);  // first frames
    take();
    destroyer.victim = &victim;
    frames(1);
    EXPECT_THAT(take(), ElementsAre("victim:disable", "victim:destroy"));
}

TEST_F(Lifecycle, CreationStepsNotYetRunAreSkippedOnDestroy) {
    engine::SceneObject& hidden = object("hidden");
    // Hidden before the component is added, so creation does not run. A component that had no
    // creation step gets no disable or destroy step either, and the log stays empty.
    hidden.setActive(false);
    hidden.addComponent<StepLog>().label = "never";
    engine_.destroy(hidden);
    frames(1);
    EXPECT_TRUE(take().empty());
}

TEST_F(Lifecycle, AsyncLoadReadsZeroThenPointNineThenSwitchesAtTheEndOfThatFrame) {
    engine_.startScene("lifecycle_a");
    frames(2);
    std::vector<float> seen;
    std::vector<std::string> scenes;
    auto& probe = object("probe").addComponent<FrameProbe>();
    engine_.keepAcrossLoads(probe.object());
    // The hook reads this variable by reference. It is a default handle during the frame below,
    // and what that frame recorded is cleared before the measured ones.
    engine::AsyncLoad load;
    probe.hook = [&](const char* step) {
        if (std::string(step) != "update") return;
        seen.push_back(load.progress());
        scenes.push_back(engine_.activeScene()->name());
    };
    frames(1);  // the probe's first frame
    load = engine_.loadSceneAsync("lifecycle_b");
    seen.clear();
    scenes.clear();
    frames(3);
    // Three frames give three update readings. The first reads 0.9 with lifecycle_a still active;
    // the switch comes at the end of that frame, so the second and third read 1.0 in lifecycle_b.
    EXPECT_THAT(seen, ElementsAre(0.9f, 1.0f, 1.0f));
    EXPECT_THAT(scenes, ElementsAre("lifecycle_a", "lifecycle_b", "lifecycle_b"));
    EXPECT_TRUE(load.isDone());
}

/// Awaits a load in a sequence and logs when it resumes.
class LoadWaiter : public engine::Component {
public:
    // The handle is taken by value, so the coroutine owns its copy across the wait and does not
    // depend on the caller's variable.
    engine::Sequence Wait(engine::AsyncLoad load) {
        co_await load;
        engine::log("woke");
    }
};

TEST_F(Lifecycle, AFailedAsyncLoadEndsAndWakesItsWaiters) {
    struct Case {
        std::function<engine::AsyncLoad(engine::Engine&)> request;
        const char* why;
    };
    const std::vector<Case> cases = {
        {[](engine::Engine& e) { return e.loadSceneAsync("no_such_scene"); }, "no_such_scene"},
        {[](engine::Engine& e) { return e.loadSceneAsync("loader_bad_malformed_json"); },
         "malformed JSON"},
        {[](engine::Engine& e) { return e.loadSceneAsync(99); }, "build index 99"},
        {[](engine::Engine& e) {
             // The request returns the handle of the async load, which the plain loadScene() right
             // after it has replaced before it could finish.
             engine::AsyncLoad first = e.loadSceneAsync("lifecycle_b");
             e.loadScene("lifecycle_b");
             return first;
         },
         "replaced"},
    };
    for (const Case& c : cases) {
        engine_.startScene("lifecycle_a");
        auto& waiter = object("waiter").addComponent<LoadWaiter>();
        frames(1);
        lines_.clear();
        const engine::AsyncLoad load = c.request(engine_);
        waiter.start(waiter.Wait(load));
        frames(3);
        EXPECT_TRUE(load.isFailed()) << c.why;
        EXPECT_FALSE(load.isDone()) << c.why;
        EXPECT_THAT(load.failure(), ::testing::HasSubstr(c.why));
        EXPECT_EQ(std::count(lines_.begin(), lines_.end(), "woke"), 1) << c.why;
        engine_.clearLoadError();
    }
}

TEST_F(Lifecycle, LoadingReplacesTheSceneButKeepsPersistentObjects) {
    engine_.startScene("lifecycle_a");
    engine::SceneObject* b = engine_.activeScene()->find("B");
    engine_.keepAcrossLoads(*b);
    engine::Ref<engine::SceneObject> kept = b;
    engine::Ref<engine::SceneObject> gone = engine_.activeScene()->find("A");
    frames(1);
    take();
    engine_.loadScene("lifecycle_b");
    EXPECT_EQ(engine_.activeScene()->name(), "lifecycle_a");  // switches at the end of the frame
    frames(1);
    EXPECT_EQ(engine_.activeScene()->name(), "lifecycle_b");
    EXPECT_EQ(gone, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->activeInHierarchy());
    // The old scene is disabled in full before it is destroyed, and that is finished before the
    // new scene's creation. B is kept and logs nothing; the hidden object had no creation step and
    // logs nothing either.
    EXPECT_THAT(take(),
                ElementsAre("a1:disable", "a2:disable", "a1child:disable", "a1:destroy",
                            "a2:destroy", "a1child:destroy", "other:create", "other:enable"));
    engine_.loadScene(1);
    frames(1);
    EXPECT_EQ(engine_.activeScene()->name(), "lifecycle_b");
    EXPECT_EQ(engine_.activeScene()->buildIndex(), 1);
}

/// A component reached through a static reference.
class Service : public engine::Component {
public:
    // Static, so it outlasts a test's engine; the tests set it to none before they use it.
    static engine::Ref<Service> instance;
    engine::RegistrationPolicy policy = engine::RegistrationPolicy::LastCreatedWins;
    bool taken = false;
    void onCreate() override { taken = engine::registerInstance(instance, *this, policy); }
};
engine::Ref<Service> Service::instance;

TEST_F(Lifecycle, RegistrationPolicies) {
    using Policy = engine::RegistrationPolicy;
    struct Case {
        Policy policy;
        bool secondTaken;
        bool secondObjectSurvives;
    };
    for (const Case c :
         {Case{Policy::LastCreatedWins, true, true}, Case{Policy::KeepFirstWhileLive, false, true},
          Case{Policy::KeepFirstDestroyNewcomer, false, false}}) {
        Service::instance = nullptr;
        engine::SceneObject& a = object("a");
        // Adding to an active object would run onCreate at once with the default policy. Hidden,
        // the component waits until the policy is set, and setActive(true) then registers it.
        a.setActive(false);
        auto& first = a.addComponent<Service>();
        first.policy = c.policy;
        a.setActive(true);
        engine::SceneObject& b = object("b");
        b.setActive(false);
        auto& second = b.addComponent<Service>();
        second.policy = c.policy;
        engine::Ref<engine::SceneObject> secondObject = &b;
        b.setActive(true);
        EXPECT_TRUE(first.taken);
        EXPECT_EQ(second.taken, c.secondTaken);
        EXPECT_EQ(secondObject != nullptr, c.secondObjectSurvives);
        EXPECT_EQ(Service::instance.get(), c.secondTaken ? &second : &first);
        engine_.destroy(a);
        if (secondObject) engine_.destroy(b);
    }
}

TEST_F(Lifecycle, LookupFindsTheFirstActiveOneWhenTheReferenceIsNone) {
    Service::instance = nullptr;
    engine::SceneObject& hidden = object("hidden");
    hidden.addComponent<Service>();
    hidden.setActive(false);
    // The component registered itself when it was added to the still active object. Clearing the
    // reference makes the lookup search, and the one candidate is inactive, so it finds none.
    Service::instance = nullptr;
    EXPECT_EQ(engine::lookupInstance(Service::instance), nullptr);
    engine::SceneObject& shown = object("shown");
    auto& live = shown.addComponent<Service>();
    Service::instance = nullptr;
    EXPECT_EQ(engine::lookupInstance(Service::instance), &live);
    engine_.destroy(shown);
    EXPECT_EQ(Service::instance, nullptr);  // a destroyed one reads none, by construction
}

}  // namespace
