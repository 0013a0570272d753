/*
 * Carries out the steps of a script that act on the engine, such as presses, calls, store writes,
 * driving and pictures. The object registers itself as an engine system; input() performs the
 * queued steps and then lets the autopilot drive, while afterFrame() writes a requested picture. A
 * problem is recorded in failure_, which ends the work on the queue. Steps are held by pointer, so
 * the script must outlive their use.
 */
#include "StepActions.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "ComponentWalk.h"
#include "HeadlessRunner.h"
#include "Script.h"
#include "TranscriptRecorder.h"
#include "ads/AdNetwork.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/PressControl.h"
#include "input/Input.h"
#include "store/KeyValueStore.h"
#include "vehicle/Vehicles.h"

namespace app {

namespace {

using json = nlohmann::json;

// The types must agree before the values are compared: true does not equal 1. Numbers are compared
// as doubles, so a script may write 3 or 3.0. Other kinds of argument match nothing.
bool argumentEquals(const engine::Argument& a, const json& value) {
    if (const auto* d = std::get_if<double>(&a))
        return value.is_number() && value.get<double>() == *d;
    if (const auto* b = std::get_if<bool>(&a)) return value.is_boolean() && value.get<bool>() == *b;
    if (const auto* s = std::get_if<std::string>(&a))
        return value.is_string() && value.get<std::string>() == *s;
    return false;
}

// Without an arg, a binding to the operation is enough. With one, the bound argument must equal it
// or, for a text, the control's label must: arg "OK" finds a control labelled OK even if its
// binding has no argument.
bool boundTo(const engine::PressControl& control, const Step& step) {
    for (const engine::Binding& b : control.pressBindings()) {
        if (b.operation != step.text) continue;
        if (!step.arg) return true;
        if (b.hasArgument && argumentEquals(b.argument, *step.arg)) return true;
        if (step.arg->is_string() && control.label() == step.arg->get<std::string>()) return true;
    }
    return false;
}

}  // namespace

StepActions::StepActions(engine::Engine& engine, const Script& script, TranscriptRecorder& recorder,
                         std::optional<Failure>& failure)
    : engine_(engine),
      recorder_(recorder),
      failure_(failure),
      screenshots_(engine, script.screenWidth, script.screenHeight) {
    engine_.addSystem(*this);
    // act() uses keyboard_ without testing it, so Key steps performed here must come from this
    // same script.
    if (script.hasStep(Step::Kind::Key)) keyboard_.emplace(engine_);
}

StepActions::~StepActions() {
    // Unregisters so that the engine does not go on using a destroyed system.
    engine_.removeSystem(*this);
}

// A slash marks an object path. A bare name the registry does not know is not an operation either,
// so controlsFor looks it up as a path.
bool StepActions::isOperationForm(const engine::Engine& engine, const std::string& target) {
    return target.find('/') == std::string::npos &&
           engine.registry().findOperation(target) != nullptr;
}

void StepActions::input() {
    // Steps go first, so an autodrive step takes effect in the same call.
    runQueued();
    driveAutopilot();
}

void StepActions::runQueued() {
    // Taking the queue out first keeps the loop valid if a step queues more; those wait for the
    // next call. After a failure the rest of this batch is dropped.
    auto queue = std::move(queue_);
    queue_.clear();
    for (const Step* step : queue) {
        if (failure_) return;
        perform(*step);
    }
}

// Sees only steps still waiting. One already performed has moved to screenshot_.
bool StepActions::screenshotQueued() const {
    return std::any_of(queue_.begin(), queue_.end(),
                       [](const Step* step) { return step->kind == Step::Kind::Screenshot; });
}

void StepActions::afterFrame() {
    if (!screenshot_) return;
    // The request is cleared before writing, so a failed picture is not tried again next frame.
    const Step& step = *std::exchange(screenshot_, nullptr);
    if (auto why = screenshots_.write(step.text)) stepFailed(step, *why);
}

void StepActions::perform(const Step& step) {
    try {
        act(step);
    } catch (const engine::OperationError& e) {
        // An OperationError counts as a bad script, whereas stepFailed is for steps that the
        // game's present state does not allow.
        failure_ = Failure::of(step, kBadScript, e.what());
    }
}

void StepActions::act(const Step& step) {
    switch (step.kind) {
        case Step::Kind::Snapshot:
            return recorder_.printState();
        case Step::Kind::Press:
            return press(step);
        case Step::Kind::Call:
            return call(step);
        case Step::Kind::Store:
            return writeStore(step);
        case Step::Kind::Drive:
            return drive(step);
        case Step::Kind::Autodrive:
            if (!step.autodrive) return stopAutodrive();
            // Turning autodrive on twice keeps the autopilot already running.
            if (!autopilot_) autopilot_.emplace(engine_);
            return;
        case Step::Kind::Touch:
            return engine_.service<input::Input>().applyTouches(step.touches);
        case Step::Kind::Ads:
            return changeAds(step);
        case Step::Kind::Screenshot:
            // Only noted here; afterFrame() does the writing.
            screenshot_ = &step;
            return;
        case Step::Kind::Key:
            return keyboard_->send(step.text, step.keyDown);
        // The kinds that advance time end up here and need no action.
        default:
            return;
    }
}

void StepActions::stepFailed(const Step& step, const std::string& why) {
    failure_ = Failure::of(step, kStepFailed, why);
}

/// Once autodrive is on, the autopilot owns the car's inputs until it is turned off or the
/// level it drives ends or goes away.
void StepActions::driveAutopilot() {
    if (!autopilot_ || failure_) return;
    switch (autopilot_->step()) {
        case Autopilot::Status::Finished:
            return stopAutodrive();
        case Autopilot::Status::NoRoute:
            failure_ = Failure{kBadScript, "autodrive: the level in play has no AutopilotRoute"};
            return;
        case Autopilot::Status::Waiting:
        case Autopilot::Status::Driving:
            return;
    }
}

void StepActions::stopAutodrive() {
    // With no autopilot, "autodrive": false leaves inputs set by a drive step alone.
    if (!autopilot_) return;
    autopilot_.reset();
    engine_.service<vehicle::Vehicles>().stopDriving();
}

void StepActions::drive(const Step& step) {
    // The level may have ended since the autopilot last looked.
    if (autopilot_ && autopilot_->finished()) stopAutodrive();
    if (autopilot_) {
        failure_ =
            Failure::of(step, kBadScript, "the autopilot is driving; turn autodrive off first");
        return;
    }
    engine_.service<vehicle::Vehicles>().drive(step.gas, step.brake, step.steer);
}

void StepActions::press(const Step& step) {
    const std::vector<engine::PressControl*> found = controlsFor(step);
    if (found.empty()) return stepFailed(step, "no active control found");
    // Several matches fail the step rather than pressing an arbitrary one; an arg can narrow a
    // search by operation.
    if (found.size() > 1) return stepFailed(step, std::to_string(found.size()) + " controls match");
    // Matters for paths: the search by operation has already left out such controls.
    if (!found.front()->interactable()) return stepFailed(step, "the control is not interactable");
    found.front()->press();
}

/// By operation: the active, interactable controls bound to it. By path: the first control of
/// each active object there.
std::vector<engine::PressControl*> StepActions::controlsFor(const Step& step) const {
    std::vector<engine::PressControl*> found;
    if (isOperationForm(engine_, step.text)) {
        forEachComponent(engine_, [&](engine::Component& c) {
            auto* control = dynamic_cast<engine::PressControl*>(&c);
            if (!control || !c.object().activeInHierarchy() || !control->interactable()) return;
            if (boundTo(*control, step)) found.push_back(control);
        });
        return found;
    }
    for (engine::SceneObject* o : engine_.findObjects(step.text, true)) {
        for (const auto& c : o->components()) {
            auto* control = dynamic_cast<engine::PressControl*>(c.get());
            if (control && c->isAlive()) {
                found.push_back(control);
                // One control per object, so a second one on it does not make the path ambiguous.
                break;
            }
        }
    }
    return found;
}

void StepActions::call(const Step& step) {
    const engine::ComponentType* type = nullptr;
    // Expects an operation the registry knows. The lookup also fills in `type`, which the search
    // below needs to find the one component to call.
    const engine::Operation* op = engine_.registry().findOperation(step.text, &type);
    std::vector<engine::Component*> found;
    forEachComponent(engine_, [&](engine::Component& c) {
        if (type->isInstance(c)) found.push_back(&c);
    });
    if (found.empty()) return stepFailed(step, "no " + type->name + " exists");
    if (found.size() > 1)
        return stepFailed(step, std::to_string(found.size()) + " " + type->name + " exist");

    std::vector<engine::Argument> args;
    for (const json& a : step.args) {
        if (a.is_null()) {
            args.emplace_back(std::monostate{});
        } else if (a.is_boolean()) {
            args.emplace_back(a.get<bool>());
        } else if (a.is_number()) {
            args.emplace_back(a.get<double>());
        } else if (a.is_string()) {
            args.emplace_back(a.get<std::string>());
        } else if (a.is_object() && a.size() == 1 && a.contains("object") &&
                   a["object"].is_string()) {
            const auto objects = engine_.findObjects(a["object"].get<std::string>(), false);
            // A path must lead to exactly one object, as the call has no way to choose.
            if (objects.size() != 1)
                return stepFailed(step, std::to_string(objects.size()) + " objects at '" +
                                            a["object"].get<std::string>() + "'");
            args.emplace_back(engine::Ref<engine::SceneObject>(objects.front()));
        } else {
            // Thrown so that perform() reports a bad script: such an argument is wrong whatever
            // the game's state.
            throw engine::OperationError(
                "an argument must be a number, bool, text, null or {\"object\": PATH}");
        }
    }
    // Reached only once all arguments are converted, so a bad one means the operation does not run
    // at all.
    op->invoke(*found.front(), args);
}

void StepActions::changeAds(const Step& step) {
    auto& network = engine_.service<ads::AdNetwork>();
    // Starts from the current behaviour, so keys left out keep their values: {"outcome": "closed"}
    // changes the outcome and nothing else.
    ads::AdBehaviour behaviour = network.behaviour();
    behaviour.available = step.adsAvailable.value_or(behaviour.available);
    behaviour.outcome = step.adsOutcome.value_or(behaviour.outcome);
    behaviour.loadFrames = step.adsLoadFrames.value_or(behaviour.loadFrames);
    behaviour.playFrames = step.adsPlayFrames.value_or(behaviour.playFrames);
    network.setBehaviour(behaviour);
}

/// Checked when the script was read: every value is a text or an int.
void StepActions::writeStore(const Step& step) {
    auto& values = engine_.service<store::KeyValueStore>();
    // get<int> does not check the range itself; it relies on fitsInt having done so during
    // parsing.
    for (const auto& [key, value] : step.value.items()) {
        if (value.is_string())
            values.setString(key, value.get_ref<const std::string&>());
        else
            values.setInt(key, value.get<int>());
    }
}

}  // namespace app
