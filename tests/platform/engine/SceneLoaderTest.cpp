// Scene and prefab files: every kind of scene value, references by path, bindings, the errors
// of bad content, prefab instances, deferred ones built only when copied, and copies of live
// objects.
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "engine/ContentError.h"
#include "engine/FieldVisitor.h"
#include "support/EngineFixture.h"
#include "support/TemporaryDirectory.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing_support::EngineFixture;

enum class Mode { None, Fast, Slow };

/// A plain record of scene values, as in a list of reminders.
struct Reminder {
    std::string message;
    int delay = 0;
    // Not an override: a record has no base class, and its own reflect is enough for v.field to
    // take a list of them.
    void reflect(engine::FieldVisitor& v) {
        v.field("message", message);
        v.field("delay", delay);
    }
    // Lets ElementsAre and EXPECT_EQ compare whole records, message and delay together.
    friend bool operator==(const Reminder&, const Reminder&) = default;
};

// Logs nothing in its steps, so the exact lists of lines below hold no entries for objects that
// carry just a Lamp.
class Lamp : public engine::Component {
public:
    std::string label;
    void reflect(engine::FieldVisitor& v) override { v.field("label", label); }
};

/// Has a scene value of every kind; logs "<path> <what>" for its creation and enabled steps and
/// for its operations.
class Probe : public engine::Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string text;
    engine::Vec3 offset{0, 0, 0};
    engine::Color color;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Lamp> lamp;
    Mode mode = Mode::None;
    std::vector<engine::Ref<engine::SceneObject>> targets;
    std::vector<int> counts;
    std::vector<Reminder> reminders;

    // The names here are the keys of the scene files and also what error messages quote: a bad
    // second entry in the counts list is reported as "counts[1]".
    void reflect(engine::FieldVisitor& v) override {
        v.field("flag", flag);
        v.field("count", count);
        v.field("speed", speed);
        v.field("text", text);
        v.field("offset", offset);
        v.field("color", color);
        v.field("target", target);
        v.field("lamp", lamp);
        // The pairs give the words a file may use. One outside them, such as "sideways", is
        // refused as bad content and not read as Mode::None.
        v.field("mode", mode, {{"none", Mode::None}, {"fast", Mode::Fast}, {"slow", Mode::Slow}});
        v.field("targets", targets);
        v.field("counts", counts);
        v.field("reminders", reminders);
    }
    void onCreate() override { say("create"); }
    void onEnable() override { say("enable"); }

    void Ping() { say("ping"); }
    void SetCount(int n) { say("count " + std::to_string(n)); }
    void SetFlag(bool on) { say(on ? "flag true" : "flag false"); }
    void Say(std::string words) { say("say " + words); }
    // None is a valid argument and logs "aim none", so a test can tell an argument of none from a
    // call that did not happen.
    void Aim(engine::SceneObject* at) { say("aim " + (at ? at->path() : "none")); }
    void Light(Lamp* at) { say("light " + (at ? at->label : "none")); }

private:
    // The path is worked out at the time of the call, so after setName("Copy") the same operation
    // logs "Copy ping" where the original logs "Root ping".
    void say(const std::string& what) { engine::log(object().path() + " " + what); }
};

class Button : public engine::Component {
public:
    engine::Binding onClick;
    void reflect(engine::FieldVisitor& v) override { v.field("onClick", onClick); }
};

// Plain pointers, so ElementsAre can compare them with the objects found by path. A reference that
// is none stays in the list as null and keeps the positions of the others.
std::vector<engine::SceneObject*> raw(const std::vector<engine::Ref<engine::SceneObject>>& refs) {
    std::vector<engine::SceneObject*> out;
    for (const auto& r : refs) out.push_back(r.get());
    return out;
}

::testing::AssertionResult near(const engine::Vec3& actual, const engine::Vec3& expected) {
    // Compares axis by axis with an allowance of 0.0001, since angles and turned positions pick up
    // rounding. A NaN fails as well, because each comparison with it is false.
    const engine::Vec3 d = glm::abs(actual - expected);
    if (d.x <= 1e-4f && d.y <= 1e-4f && d.z <= 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The index counts the components of the object, not just its buttons: on a post the button is
// number 1. A bad index makes at() throw and a component of another class makes the cast throw, so
// a wrong scene file fails the test and is not read as a Button.
Button& button(const engine::SceneObject& o, std::size_t index) {
    return dynamic_cast<Button&>(*o.components().at(index));
}

class SceneLoader : public EngineFixture {
protected:
    // A file refers to a component by the name registered here and to an operation as
    // "Probe.Ping". The six operations differ in what they take: nothing, an integer, a bool,
    // text, an object or a component.
    SceneLoader() {
        auto& registry = engine_.registry();
        registry.add<Lamp>("Lamp");
        registry.add<Button>("Button");
        registry.add<Probe>("Probe")
            .operation("Ping", &Probe::Ping)
            .operation("SetCount", &Probe::SetCount)
            .operation("SetFlag", &Probe::SetFlag)
            .operation("Say", &Probe::Say)
            .operation("Aim", &Probe::Aim)
            .operation("Light", &Probe::Light);
    }

    std::vector<std::string> take() { return std::exchange(lines_, {}); }

    // Null without an active scene as well as for a path that leads nowhere, so callers check the
    // result before using it.
    engine::SceneObject* at(std::string_view path) const {
        return engine_.activeScene() ? engine_.activeScene()->find(path) : nullptr;
    }
};

TEST_F(SceneLoader, SceneFileBuildsTheHierarchyTransformsAndEveryKindOfValue) {
    engine_.startScene("loader_scene");
    engine::Scene* scene = engine_.activeScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name(), "loader_scene");
    EXPECT_EQ(scene->buildIndex(), -1);  // not in build.json

    engine::SceneObject* root = at("Root");
    engine::SceneObject* child = at("Root/Child");
    engine::SceneObject* bulb = at("Root/Child/Bulb");
    engine::SceneObject* hidden = at("Root/Hidden");
    engine::SceneObject* other = at("Other");
    // Fatal, unlike the EXPECT checks: the lines below use these pointers, and a null one would
    // crash the test program instead of failing this test.
    ASSERT_TRUE(root && child && bulb && hidden && other);
    ASSERT_EQ(scene->roots().size(), 2u);
    EXPECT_EQ(scene->roots()[1].get(), other);
    ASSERT_EQ(root->childCount(), 3u);
    EXPECT_EQ(&root->child(0), child);
    EXPECT_EQ(&root->child(1), hidden);
    EXPECT_EQ(bulb->parent(), child);
    // Every object of the file belongs to the scene, not only its roots.
    EXPECT_EQ(child->scene(), scene);
    EXPECT_EQ(bulb->scene(), scene);

    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(child->tag(), "Untagged");
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(hidden->activeInHierarchy());
    EXPECT_TRUE(bulb->activeInHierarchy());
    // The inactive object's component has had no creation step.
    EXPECT_THAT(take(), ElementsAre("Root create", "Other create", "Root enable", "Other enable"));

    const engine::Transform& t = root->transform();
    EXPECT_TRUE(near(t.localPosition(), {1, 2, 3}));
    EXPECT_TRUE(near(t.localEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(near(t.localScale(), {2, 2, 2}));
    // (0, 0, 5) scaled by 2 and turned 90 degrees about Y lands 10 along +X.
    EXPECT_TRUE(near(child->transform().position(), {11, 2, 3}));

    const Probe* p = root->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -7);
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->text, "开始");
    EXPECT_TRUE(near(p->offset, {1, 2, 3}));
    EXPECT_EQ(p->color, (engine::Color{0.5f, 0.25f, 1.0f, 1.0f}));  // alpha defaults to 1
    EXPECT_EQ(p->target.get(), child);
    // The Lamp on "Other" is found although the object's first component is a Probe.
    EXPECT_EQ(p->lamp.get(), other->getComponent<Lamp>());
    EXPECT_EQ(p->mode, Mode::Fast);
    EXPECT_THAT(raw(p->targets), ElementsAre(root, other, bulb));
    EXPECT_THAT(p->counts, ElementsAre(3, 1, 4));
    EXPECT_THAT(p->reminders, ElementsAre(Reminder{"明天见", 24}, Reminder{"b", 0}));
    EXPECT_EQ(bulb->getComponent<Lamp>()->label, "bulb");

    const Probe* q = other->getComponent<Probe>();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->color, (engine::Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(q->count, 0);  // fields the file leaves out keep their defaults
    EXPECT_EQ(q->mode, Mode::None);
    EXPECT_EQ(q->target, nullptr);
    EXPECT_TRUE(q->targets.empty());
}

TEST_F(SceneLoader, BindingsResolveTargetAndArgumentAndInvokeTheOperation) {
    engine_.startScene("loader_scene");
    engine::SceneObject* buttons = at("Root/Buttons");
    ASSERT_NE(buttons, nullptr);
    const Probe* rootProbe = at("Root")->getComponent<Probe>();
    const Probe* otherProbe = at("Other")->getComponent<Probe>();

    struct Case {
        const Probe* target;
        const char* call;
        bool hasArgument;
        const char* line;
    };
    const std::vector<Case> cases = {
        {rootProbe, "Probe.Ping", false, "Root ping"},
        {otherProbe, "Probe.SetCount", true, "Other count 42"},
        {rootProbe, "Probe.SetFlag", true, "Root flag false"},
        {rootProbe, "Probe.Say", true, "Root say hi"},
        {rootProbe, "Probe.Aim", true, "Root aim Root/Child"},
        // An object argument to an operation taking a component gets that object's one.
        {rootProbe, "Probe.Light", true, "Root light other"},
    };
    // One Button for each row, in the same order, because the loop uses the row number as the
    // component index.
    ASSERT_EQ(buttons->components().size(), cases.size());
    take();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.call);
        const engine::Binding& b = button(*buttons, i).onClick;
        EXPECT_EQ(b.target.get(), c.target);
        EXPECT_EQ(b.operation, c.call);
        EXPECT_EQ(b.hasArgument, c.hasArgument);
        b.invoke();
        EXPECT_THAT(take(), ElementsAre(c.line));
    }

    // A binding whose target is gone does nothing.
    engine_.destroy(*at("Other"));
    take();
    // Button 1 is the SetCount binding, the one that points at Other's Probe; while Other was
    // there it logged "Other count 42".
    button(*buttons, 1).onClick.invoke();
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(SceneLoader, BadContentFailsWithOneMessageAndLeavesTheRunningSceneInPlace) {
    struct Case {
        const char* scene;
        const char* file;  // the file the message names
        // Pieces that must each appear in the message, for example the object, the component and
        // the field ("Box", "Probe", "count") and then the kinds expected and found.
        std::vector<const char*> mentions;
    };
    const std::vector<Case> cases = {
        {"loader_bad_unknown_component",
         "scenes/loader_bad_unknown_component.json",
         {"Box/Lid", "Nope"}},
        {"loader_bad_unknown_field",
         "scenes/loader_bad_unknown_field.json",
         {"Box", "Probe", "bogus"}},
        {"loader_bad_text_for_int",
         "scenes/loader_bad_text_for_int.json",
         {"Box", "Probe", "count", "integer", "text"}},
        {"loader_bad_float_for_int",
         "scenes/loader_bad_float_for_int.json",
         {"Box", "Probe", "count", "integer"}},
        {"loader_bad_two_numbers_for_vec3",
         "scenes/loader_bad_two_numbers_for_vec3.json",
         {"Box", "Probe", "offset", "3 numbers"}},
        {"loader_bad_array_element",
         "scenes/loader_bad_array_element.json",
         {"Box", "Probe", "counts[1]"}},
        {"loader_bad_record_field",
         "scenes/loader_bad_record_field.json",
         {"Box", "Probe", "reminders[0]", "hours"}},
        {"loader_bad_unknown_enum",
         "scenes/loader_bad_unknown_enum.json",
         {"Box", "Probe", "mode", "sideways"}},
        {"loader_bad_missing_object",
         "scenes/loader_bad_missing_object.json",
         {"Box", "Probe", "target", "Early/Nobody"}},
        {"loader_bad_missing_object_in_array",
         "scenes/loader_bad_missing_object_in_array.json",
         {"Box", "Probe", "targets[1]", "Ghost"}},
        {"loader_bad_lacking_component",
         "scenes/loader_bad_lacking_component.json",
         {"Box", "Probe", "lamp", "Plain", "Lamp"}},
        {"loader_bad_position", "scenes/loader_bad_position.json", {"Box", "position"}},
        {"loader_bad_unknown_object_key",
         "scenes/loader_bad_unknown_object_key.json",
         {"Box", "colour"}},
        {"loader_bad_unknown_operation",
         "scenes/loader_bad_unknown_operation.json",
         {"Box", "Button", "onClick", "Probe.Explode"}},
        {"loader_bad_binding_target_lacking_class",
         "scenes/loader_bad_binding_target_lacking_class.json",
         {"Box", "Button", "onClick", "Plain", "Probe"}},
        {"loader_bad_malformed_json", "scenes/loader_bad_malformed_json.json", {"JSON"}},
        // A cycle is named where it closes.
        {"loader_bad_prefab_cycle_self",
         "prefabs/loader_cycle_self.json",
         {"Self/Again", "prefabs/loader_cycle_self'"}},
        {"loader_bad_prefab_cycle_indirect",
         "prefabs/loader_cycle_b.json",
         {"B/Deep/BackToA", "prefabs/loader_cycle_a'"}},
        // What a deferred instance holds is not there to be referred to before it is copied.
        {"loader_bad_into_deferred",
         "scenes/loader_bad_into_deferred.json",
         {"Box", "Probe", "target", "'Shelf/Later/Body/Light'",
          "deferred prefab instance 'Shelf/Later' (prefabs/loader_post)"}},
        {"loader_bad_component_of_deferred",
         "scenes/loader_bad_component_of_deferred.json",
         {"Box", "Probe", "lamp", "'Later' has no Lamp", "deferred prefab instance"}},
        {"loader_bad_deferred_unnamed",
         "scenes/loader_bad_deferred_unnamed.json",
         {"Box/Object", "deferred", "\"name\""}},
        {"loader_bad_deferred_flag",
         "scenes/loader_bad_deferred_flag.json",
         {"Box", "\"deferred\" must be a bool"}},
    };

    // The scene that has to survive every failure below; the reference to Root shows that it is
    // the same objects and not a reload.
    engine_.startScene("loader_scene");
    engine::Ref<engine::SceneObject> root = at("Root");
    frames(1);
    take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Stays empty when nothing is thrown or something other than ContentError is, so the
        // checks after the handlers fail too.
        std::string message;
        try {
            engine_.startScene(c.scene);
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            // ContentError has a handler of its own, placed first; the one after it turns another
            // exception into a failure that names it, and the loop goes on with the next case.
            message = e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a ContentError: " << e.what();
        }
        EXPECT_THAT(message, HasSubstr(c.file));
        for (const char* m : c.mentions) EXPECT_THAT(message, HasSubstr(m));
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;

        ASSERT_NE(engine_.activeScene(), nullptr);
        EXPECT_EQ(engine_.activeScene()->name(), "loader_scene");
        EXPECT_TRUE(root && root->activeInHierarchy());
        // Objects the refused file had begun to build must not be left where a search can find
        // them.
        EXPECT_TRUE(engine_.findObjects("Early", false).empty());
        EXPECT_THAT(take(), IsEmpty());  // no step of the bad file's components ran
        // Runs a frame on the scene left in place. A step of the bad file put off until now would
        // be logged here and caught by the empty check of the next round.
        frames(1);
    }

    // A switch requested in a frame fails the same way and is reported, not thrown.
    engine_.loadScene("loader_bad_unknown_field");
    frames(1);
    EXPECT_EQ(engine_.activeScene()->name(), "loader_scene");
    ASSERT_TRUE(engine_.loadError().has_value());
    EXPECT_THAT(*engine_.loadError(), HasSubstr("bogus"));
    ASSERT_EQ(take().size(), 1u);

    // The engine still loads after the failures. This switch succeeds, so the old objects go and
    // the reference to Root, which lasted through the cases, reads none.
    engine_.startScene("loader_prefabs");
    EXPECT_EQ(engine_.activeScene()->name(), "loader_prefabs");
    EXPECT_EQ(root, nullptr);
    EXPECT_NE(at("Watcher"), nullptr);
}

TEST_F(SceneLoader, PrefabReferencesResolveInsideEachInstance) {
    engine_.startScene("loader_prefabs");
    engine::SceneObject* left = at("Left");
    engine::SceneObject* right = at("Right");
    engine::SceneObject* street = at("Street");
    engine::SceneObject* watcher = at("Watcher");
    ASSERT_TRUE(left && right && street && watcher);

    // Values beside "prefab" override those of the prefab's root.
    EXPECT_TRUE(near(left->transform().localPosition(), {-5, 0, 0}));
    EXPECT_EQ(left->tag(), "Untagged");
    EXPECT_EQ(right->tag(), "Far");
    EXPECT_TRUE(near(street->transform().localPosition(), {0, 0, 0}));

    // The same prefab twice in one file (Street holds two posts) is no cycle.
    engine::SceneObject* first = street->find("First");
    engine::SceneObject* second = street->find("Second");
    ASSERT_TRUE(first && second);
    take();
    // Two posts placed by the scene and two inside Street. They come from the same file, so a
    // reference resolved against the wrong instance would show as a pointer to another post's
    // light.
    for (engine::SceneObject* post : {left, right, first, second}) {
        SCOPED_TRACE(post->path());
        engine::SceneObject* light = post->find("Body/Light");
        ASSERT_NE(light, nullptr);
        const Probe* p = post->getComponent<Probe>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->target.get(), light);
        EXPECT_EQ(p->lamp.get(), light->getComponent<Lamp>());
        EXPECT_THAT(raw(p->targets), ElementsAre(post));  // "." is the instance's root
        // The binding aims the post's own Probe at its own light, so the logged line has the same
        // path prefix twice, for example "Left aim Left/Body/Light".
        const engine::Binding& b = button(*post, 1).onClick;
        EXPECT_EQ(b.target.get(), p);
        b.invoke();
        EXPECT_THAT(take(), ElementsAre(post->path() + " aim " + light->path()));
    }
    EXPECT_NE(left->find("Body/Light"), right->find("Body/Light"));

    // References from an enclosing file reach into the instances it holds.
    const Probe* s = street->getComponent<Probe>();
    // The target lies in the second post and the lamp in the first, so a lookup that stopped at
    // the first match for "Body/Light" would fail one of the two.
    EXPECT_EQ(s->target.get(), second->find("Body/Light"));
    EXPECT_EQ(s->lamp.get(), first->find("Body/Light")->getComponent<Lamp>());
    EXPECT_EQ(watcher->getComponent<Probe>()->target.get(), right->find("Body/Light"));
}

TEST_F(SceneLoader, InstantiateCopiesALiveSubtreeAndRemapsReferencesIntoTheCopy) {
    engine_.startScene("loader_scene");
    engine::SceneObject* root = at("Root");
    engine::SceneObject* child = at("Root/Child");
    engine::SceneObject* bulb = at("Root/Child/Bulb");
    engine::SceneObject* other = at("Other");
    ASSERT_TRUE(root && child && bulb && other);
    take();

    // No parent is given, so the copy becomes a root of the active scene: two roots before, three
    // after. It also starts with the original's name, which is why the lines say "Root".
    engine::SceneObject& copy = engine_.instantiate(*root);
    // Steps of the active copy ran inside the call; its inactive child's did not.
    EXPECT_THAT(take(), ElementsAre("Root create", "Root enable"));
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.scene(), engine_.activeScene());
    EXPECT_EQ(engine_.activeScene()->roots().size(), 3u);
    copy.setName("Copy");

    engine::SceneObject* copyChild = copy.find("Child");
    engine::SceneObject* copyBulb = copy.find("Child/Bulb");
    engine::SceneObject* copyHidden = copy.find("Hidden");
    engine::SceneObject* copyButtons = copy.find("Buttons");
    ASSERT_TRUE(copyChild && copyBulb && copyHidden && copyButtons);
    EXPECT_NE(copyChild, child);
    EXPECT_FALSE(copyHidden->activeSelf());
    EXPECT_EQ(copy.tag(), "Player");
    EXPECT_TRUE(near(copy.transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(near(copy.transform().localEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(near(copy.transform().localScale(), {2, 2, 2}));
    // The local position is compared, as copying should not bake the parent's turn and scale into
    // the child: (0, 0, 5) stays as it is.
    EXPECT_TRUE(near(copyChild->transform().localPosition(), {0, 0, 5}));
    EXPECT_EQ(copyBulb->getComponent<Lamp>()->label, "bulb");

    const Probe* original = root->getComponent<Probe>();
    const Probe* p = copy.getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, original);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -7);
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->text, "开始");
    EXPECT_TRUE(near(p->offset, {1, 2, 3}));
    EXPECT_EQ(p->color, original->color);
    EXPECT_EQ(p->mode, Mode::Fast);
    EXPECT_THAT(p->counts, ElementsAre(3, 1, 4));
    EXPECT_EQ(p->reminders, original->reminders);
    EXPECT_EQ(p->target.get(), copyChild);                  // inside: into the copy
    EXPECT_EQ(p->lamp.get(), other->getComponent<Lamp>());  // outside: kept
    EXPECT_THAT(raw(p->targets), ElementsAre(&copy, other, copyBulb));

    // The original is untouched.
    EXPECT_EQ(original->target.get(), child);
    EXPECT_THAT(raw(original->targets), ElementsAre(root, other, bulb));

    // Bindings of the copy call into the copy, except where they pointed outside it.
    const std::vector<std::string> expected = {"Copy ping",           "Other count 42",
                                               "Copy flag false",     "Copy say hi",
                                               "Copy aim Copy/Child", "Copy light other"};
    ASSERT_EQ(copyButtons->components().size(), expected.size());
    // The rows match those of the binding test above. "Root" becomes "Copy" wherever the target or
    // the argument lies in the copied subtree; "Other", and the lamp on it, stay.
    for (std::size_t i = 0; i < expected.size(); ++i) button(*copyButtons, i).onClick.invoke();
    EXPECT_EQ(take(), expected);

    // Under an inactive parent the copy's steps wait until it is shown.
    engine::SceneObject& holder = engine_.createObject("Holder");
    holder.setActive(false);
    // The copy is active itself but inactive through its parent, and that is enough to hold back
    // creation until the holder is shown.
    engine::SceneObject& parked = engine_.instantiate(*root, &holder);
    EXPECT_EQ(parked.parent(), &holder);
    EXPECT_THAT(take(), IsEmpty());
    holder.setActive(true);
    EXPECT_THAT(take(), ElementsAre("Holder/Root create", "Holder/Root enable"));
}

TEST_F(SceneLoader, InstantiatePrefabBuildsAFreshCopyOfTheFile) {
    // No scene has been started, so this also shows that a prefab can be placed without one.
    // Creation runs for Street and both posts before the first enabled step.
    engine::SceneObject& street = engine_.instantiatePrefab("prefabs/loader_street");
    EXPECT_THAT(take(),
                ElementsAre("Street create", "Street/First create", "Street/Second create",
                            "Street enable", "Street/First enable", "Street/Second enable"));
    EXPECT_EQ(street.parent(), nullptr);
    EXPECT_TRUE(street.activeInHierarchy());
    const Probe* s = street.getComponent<Probe>();
    ASSERT_NE(s, nullptr);
    // Asserted first: if the path were wrong, a target of none would equal a null result and the
    // next line would pass for nothing.
    ASSERT_NE(street.find("Second/Body/Light"), nullptr);
    EXPECT_EQ(s->target.get(), street.find("Second/Body/Light"));

    // With a parent given the copy goes below it, and its paths begin with Street. The position is
    // that of the prefab's own root, since nothing overrides it.
    engine::SceneObject& post = engine_.instantiatePrefab("prefabs/loader_post", &street);
    EXPECT_EQ(post.parent(), &street);
    EXPECT_THAT(take(), ElementsAre("Street/Post create", "Street/Post enable"));
    ASSERT_NE(post.find("Body/Light"), nullptr);
    EXPECT_EQ(post.getComponent<Probe>()->target.get(), post.find("Body/Light"));
    EXPECT_TRUE(near(post.transform().localPosition(), {0, 1, 0}));

    // A bad prefab places nothing.
    const std::size_t roots = engine_.persistentScene().roots().size();
    EXPECT_THROW(engine_.instantiatePrefab("prefabs/loader_cycle_a"), engine::ContentError);
    EXPECT_THROW(engine_.instantiatePrefab("prefabs/loader_missing"), engine::ContentError);
    EXPECT_EQ(engine_.persistentScene().roots().size(), roots);
    EXPECT_EQ(street.childCount(), 3u);
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(SceneLoader, ADeferredPrefabInstanceIsAPlaceholderBuiltOnlyWhenCopied) {
    engine_.startScene("loader_deferred");
    engine::SceneObject* templates = at("Templates");
    engine::SceneObject* posed = at("Templates/Posed");
    engine::SceneObject* plain = at("Templates/Plain");
    engine::SceneObject* built = at("Templates/Built");
    engine::SceneObject* broken = at("Templates/Broken");
    engine::SceneObject* missing = at("Templates/Missing");
    ASSERT_TRUE(templates && posed && plain && built && broken && missing);

    // Loaded, a placeholder has no children or components: the malformed prefab behind
    // "Broken" was not even read, nor the missing one behind "Missing" looked for.
    // "deferred": false builds the instance as usual.
    for (engine::SceneObject* placeholder : {posed, plain, broken, missing}) {
        SCOPED_TRACE(placeholder->name());
        // A placeholder is told from an ordinary object by this pointer, which is null for Built
        // below and for finished copies.
        ASSERT_NE(placeholder->deferredPrefab(), nullptr);
        EXPECT_EQ(placeholder->childCount(), 0u);
        EXPECT_TRUE(placeholder->components().empty());
    }
    EXPECT_EQ(posed->deferredPrefab()->prefab, "prefabs/loader_post");
    EXPECT_EQ(built->deferredPrefab(), nullptr);
    EXPECT_NE(built->find("Second/Body/Light"), nullptr);
    // Built, made in full, logs lines of its own, so the check looks for the absence of Plain and
    // not for an empty list. Plain is active, which means its steps would have run had it been
    // built.
    for (const std::string& line : take()) EXPECT_THAT(line, Not(HasSubstr("Plain"))) << line;

    // It holds the values set beside "prefab", and references to the placeholder itself resolve.
    EXPECT_EQ(posed->tag(), "Far");
    EXPECT_FALSE(posed->activeSelf());
    EXPECT_TRUE(near(posed->transform().localPosition(), {3, 0, 0}));
    EXPECT_EQ(at("Watcher")->getComponent<Probe>()->target.get(), posed);

    // Copying builds the prefab from its file and runs the steps of the copy inside the call;
    // with only a name beside "prefab", the other values are those of the prefab's root.
    engine::SceneObject& plainCopy = engine_.instantiate(*plain, templates);
    EXPECT_THAT(take(), ElementsAre("Templates/Plain create", "Templates/Plain enable"));
    EXPECT_EQ(plainCopy.deferredPrefab(), nullptr);
    EXPECT_EQ(plainCopy.name(), "Plain");
    EXPECT_EQ(plainCopy.tag(), "Untagged");
    EXPECT_TRUE(near(plainCopy.transform().localPosition(), {0, 1, 0}));
    ASSERT_NE(plainCopy.find("Body/Light"), nullptr);
    EXPECT_EQ(plainCopy.getComponent<Probe>()->target.get(), plainCopy.find("Body/Light"));

    // Every value set beside "prefab" overrides the root's.
    engine::SceneObject& posedCopy = engine_.instantiate(*posed, templates);
    EXPECT_THAT(take(), IsEmpty());  // inactive, as its placeholder
    EXPECT_EQ(posedCopy.name(), "Posed");
    EXPECT_EQ(posedCopy.tag(), "Far");
    EXPECT_FALSE(posedCopy.activeSelf());
    EXPECT_TRUE(near(posedCopy.transform().localPosition(), {3, 0, 0}));
    EXPECT_TRUE(near(posedCopy.transform().localEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(near(posedCopy.transform().localScale(), {2, 2, 2}));
    posedCopy.setActive(true);
    EXPECT_THAT(take(), ElementsAre("Templates/Posed create", "Templates/Posed enable"));

    // A bad or missing prefab file shows when its placeholder is copied, and nothing is placed.
    const std::vector<std::pair<engine::SceneObject*, std::vector<const char*>>> bad = {
        {broken, {"prefabs/loader_malformed.json", "JSON"}},
        {missing, {"no prefab file", "prefabs/loader_nowhere.json"}},
    };
    // Taken after the copies above, so the count already holds them and a difference can come only
    // from a failed copy.
    const std::size_t children = templates->childCount();
    for (const auto& [placeholder, mentions] : bad) {
        SCOPED_TRACE(placeholder->name());
        std::string message;
        try {
            engine_.instantiate(*placeholder, templates);
            ADD_FAILURE() << "copied";
        } catch (const engine::ContentError& e) {
            message = e.what();
        }
        for (const char* m : mentions) EXPECT_THAT(message, HasSubstr(m));
        EXPECT_EQ(templates->childCount(), children);
        EXPECT_THAT(take(), IsEmpty());
    }
}

TEST_F(SceneLoader, CopiesOfAPlaceholderAreIndependentAndACopiedSubtreeKeepsItsPlaceholders) {
    engine_.startScene("loader_deferred");
    engine::SceneObject* templates = at("Templates");
    engine::SceneObject* posed = at("Templates/Posed");
    engine::SceneObject* plain = at("Templates/Plain");
    ASSERT_TRUE(templates && posed && plain);

    engine::SceneObject& first = engine_.instantiate(*posed);
    engine::SceneObject& second = engine_.instantiate(*posed);
    ASSERT_TRUE(first.find("Body/Light") && second.find("Body/Light"));
    EXPECT_NE(first.find("Body/Light"), second.find("Body/Light"));
    EXPECT_EQ(second.getComponent<Probe>()->target.get(), second.find("Body/Light"));

    // A copy takes the placeholder's values as they are when it is made.
    posed->transform().setLocalPosition({7, 0, 0});
    engine::SceneObject& third = engine_.instantiate(*posed);
    EXPECT_TRUE(near(third.transform().localPosition(), {7, 0, 0}));
    EXPECT_TRUE(near(first.transform().localPosition(), {3, 0, 0}));

    // Changing or destroying a copy touches neither the placeholder nor the other copies.
    first.find("Body")->setName("Changed");
    engine_.destroy(second);
    frames(1);
    EXPECT_EQ(posed->childCount(), 0u);
    ASSERT_NE(posed->deferredPrefab(), nullptr);
    EXPECT_NE(third.find("Body/Light"), nullptr);
    EXPECT_NE(engine_.instantiate(*posed).find("Body/Light"), nullptr);

    // A copy of a subtree holds placeholders where the original does, and references inside
    // it point at those.
    engine::SceneObject& copy = engine_.instantiate(*templates);
    engine::SceneObject* copyPosed = copy.find("Posed");
    engine::SceneObject* copyPlain = copy.find("Plain");
    ASSERT_TRUE(copyPosed && copyPlain);
    EXPECT_NE(copyPosed, posed);
    ASSERT_NE(copyPosed->deferredPrefab(), nullptr);
    EXPECT_EQ(copyPosed->deferredPrefab()->prefab, "prefabs/loader_post");
    EXPECT_EQ(copyPosed->childCount(), 0u);
    EXPECT_TRUE(copyPosed->components().empty());
    EXPECT_NE(copy.find("Built/Second/Body/Light"), nullptr);
    const Probe* p = copy.getComponent<Probe>();
    EXPECT_EQ(p->target.get(), copyPosed);
    EXPECT_THAT(raw(p->targets), ElementsAre(copyPlain));

    // The copied placeholder builds its prefab with the values it carries.
    engine::SceneObject& fromCopy = engine_.instantiate(*copyPosed, &copy);
    EXPECT_EQ(fromCopy.tag(), "Far");
    EXPECT_FALSE(fromCopy.activeSelf());
    EXPECT_TRUE(near(fromCopy.transform().localPosition(), {7, 0, 0}));
    EXPECT_TRUE(near(fromCopy.transform().localScale(), {2, 2, 2}));
    EXPECT_NE(fromCopy.find("Body/Light"), nullptr);
}

/// Scene files written by the test into a content folder of their own: too large or too odd to
/// keep in the tree.
class WrittenScenes : public testing_support::TemporaryDirectory, public ::testing::Test {
protected:
    /// The message of loading a scene file with this text, or "" when it loads.
    std::string load(const std::string& text) {
        // Does nothing when the folder is there already, so a test can load several texts in turn,
        // each overwriting written.json.
        std::filesystem::create_directories(dir_ / "scenes");
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before the engine reads it.
        std::ofstream(dir_ / "scenes" / "written.json") << text;
        engine::EngineSettings settings;
        settings.contentDir = dir_;
        // A new engine for each text, so nothing of an earlier load can affect the result.
        engine::Engine engine(settings);
        engine.log().setEchoToStderr(false);
        engine.registry().add<Probe>("Probe");
        try {
            engine.startScene("written");
        } catch (const engine::ContentError& e) {
            return e.what();
        }
        return "";
    }
};

/// `depth` objects, each the only child of the one before.
std::string nestedObjects(int depth) {
    std::string text = R"({"objects": [)";
    // Opens `depth` objects, then closes them with as many "]}". For a depth of 2 that is an N
    // whose children hold one N with an empty list.
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

// `field` is a piece of JSON, key and value, put in as it stands as the last member of the Probe;
// "speed": 1e999 is one. The caller has to supply valid syntax for the failure to be about the
// value.
std::string probeWith(const std::string& field) {
    return R"({"objects": [{"name": "Box", "components": [{"type": "Probe", )" + field + "}]}]}";
}

TEST_F(WrittenScenes, NumbersOutOfRangeAndDeepNestingAreBadContent) {
    struct Case {
        std::string text;
        std::vector<const char*> mentions;
    };
    // The numbers fail at different stages. 1e999 is too large even for a double, so the JSON
    // itself is refused; -1e300 and 1e39 fit a double but not a float, which ends near 3.4e38;
    // 18446744073709551615 is 2^64 - 1, beyond an int. Nested objects use two JSON levels each,
    // one for the object and one for its children list, so 65 of them make 132 levels with the
    // outer two: under 256, and refused by the limit of 64 objects instead.
    const std::vector<Case> cases = {
        {probeWith(R"("speed": 1e999)"), {"written.json", "malformed JSON", "1e999"}},
        {probeWith(R"("speed": -1e300)"), {"Box", "speed", "float"}},
        {probeWith(R"("offset": [0, 1e39, 0])"), {"Box", "offset", "float"}},
        {probeWith(R"("count": 18446744073709551615)"), {"Box", "count", "integer"}},
        {R"({"objects": [{"name": "Box", "position": [1e300, 0, 0]}]})", {"Box", "position"}},
        {R"({"objects": [)" + std::string(10000, '[') + std::string(10000, ']') + "]}",
         {"written.json", "nested deeper than 256"}},
        {nestedObjects(10000), {"written.json", "nested deeper than 256"}},
        {nestedObjects(65), {"N/N/N", "objects nested deeper than 64"}},
    };
    for (const Case& c : cases) {
        const std::string message = load(c.text);
        // Prints just the start of the text, since the longest ones run to tens of thousands of
        // characters.
        for (const char* m : c.mentions) EXPECT_THAT(message, HasSubstr(m)) << c.text.substr(0, 80);
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // Exactly at the limit: 64 objects load and 65, above, do not.
    EXPECT_EQ(load(nestedObjects(64)), "");
}

}  // namespace
