#include "HeadlessRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "Autopilot.h"
#include "ComponentWalk.h"
#include "Script.h"
#include "TemporaryDirectory.h"
#include "Transcript.h"
#include "WindowView.h"
#include "ads/AdNetwork.h"
#include "audio/Audio.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/PlayRecord.h"
#include "engine/ComponentRegistry.h"
#include "engine/ContentError.h"
#include "engine/Engine.h"
#include "engine/FieldFinder.h"
#include "engine/PressControl.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "input/Input.h"
#include "net/HttpClient.h"
#include "store/KeyValueStore.h"
#include "system/BuildSettings.h"
#include "system/UrlOpener.h"
#include "vehicle/Vehicles.h"

namespace app {

namespace {

using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

struct Failure {
    int code;
    std::string reason;
};

bool argumentEquals(const engine::Argument& a, const json& value) {
    if (const auto* d = std::get_if<double>(&a))
        return value.is_number() && value.get<double>() == *d;
    if (const auto* b = std::get_if<bool>(&a)) return value.is_boolean() && value.get<bool>() == *b;
    if (const auto* s = std::get_if<std::string>(&a))
        return value.is_string() && value.get<std::string>() == *s;
    return false;
}

class Run final : public engine::EngineSystem {
public:
    Run(const Script& script, const RunnerOptions& options, std::filesystem::path dataDir,
        std::ostream& out, std::ostream& err)
        : script_(script),
          options_(options),
          dataDir_(std::move(dataDir)),
          err_(err),
          transcript_(out, script.frameTime) {}

    int execute() {
        try {
            engine_ = std::make_unique<engine::Engine>(
                engine::EngineSettings{options_.contentDir, options_.seed.value_or(script_.seed),
                                       engine::PlatformClock::fixed(script_.clock),
                                       script_.screenWidth, script_.screenHeight});
        } catch (const engine::ContentError& e) {
            err_ << e.what() << "\n";
            return kBadScript;
        }
        engine_->log().setEchoToStderr(false);
        if (options_.setUp) options_.setUp(*engine_, values_);
        if (options_.feedUrl) engine_->service<sys::Build>().overrideFeedUrl(*options_.feedUrl);
        if (options_.httpTimeout)
            engine_->service<net::HttpClient>().overrideTotalTimeout(*options_.httpTimeout);
        try {
            for (const Step& step : script_.steps) check(step);
        } catch (const ScriptError& e) {
            err_ << e.what() << "\n";
            return kBadScript;
        }
        const int sink = engine_->log().addSink([this](std::string_view line) { logged(line); });
        // Before the runner joins the frame: touches age in the input step before queued steps
        // report new ones.
        engine_->service<input::Input>();
        auto& sounds = engine_->service<audio::Audio>();
        const int hearing =
            sounds.addPlayListener([this](const audio::PlayRecord& r) { played(r); });
        auto& network = engine_->service<ads::AdNetwork>();
        const int watching = network.addListener([this](ads::AdEvent event) { adEvent(event); });
        auto& links = engine_->service<sys::UrlOpener>();
        const int following = links.addListener(
            [this](const std::string& url, bool opened) { urlRequested(url, opened); });
        engine_->addSystem(*this);
        // Before any step, so the steps before the first scene load can write it.
        engine_->service<store::KeyValueStore>().open(dataDir_);

        const int code = runSteps();
        printState();
        // What the engine says while shutting down is not part of the run.
        engine_->removeSystem(*this);
        engine_->log().removeSink(sink);
        sounds.removePlayListener(hearing);
        network.removeListener(watching);
        links.removeListener(following);
        return code;
    }

private:
    int runSteps() {
        if (options_.levelChoice) {
            game::lvlSelection::lvnum = options_.levelChoice->level;
            game::lvlSelection::carNum = options_.levelChoice->car;
        }
        std::size_t i = 0;
        // Steps before the first one that advances time take effect before the scene loads.
        for (; i < script_.steps.size() && !script_.steps[i].advancesTime(); ++i) {
            perform(script_.steps[i]);
            if (failure_) return fail();
        }
        if (!startFirstScene()) return fail();
        for (; i < script_.steps.size(); ++i) {
            const Step& step = script_.steps[i];
            if (!step.advancesTime()) {
                queue_.push_back(&step);
                continue;
            }
            advance(step);
            if (failure_) return fail();
        }
        // A picture is of the next frame, so a last screenshot step still gets one.
        const bool picture = std::any_of(queue_.begin(), queue_.end(), [](const Step* step) {
            return step->kind == Step::Kind::Screenshot;
        });
        if (picture && !failure_)
            frame();
        else
            runQueued();
        return failure_ ? fail() : kRanToEnd;
    }

    int fail() {
        err_ << failure_->reason << "\n";
        return failure_->code;
    }

    bool startFirstScene() {
        std::string name;
        if (options_.levelChoice) {
            name = game::MenuLoading::IngameScene;
        } else if (script_.scene) {
            name = *script_.scene;
        } else if (!engine_->buildScenes().empty()) {
            name = engine_->buildScenes().front();
        } else {
            failure_ = Failure{kBadScript, "no scene at build index 0"};
            return false;
        }
        if (name.empty()) return true;
        try {
            engine_->startScene(name);
        } catch (const engine::ContentError& e) {
            failure_ = Failure{kBadScript, e.what()};
            return false;
        }
        return true;
    }

    // --- checks before the run starts

    bool isOperationForm(const std::string& target) const {
        return target.find('/') == std::string::npos &&
               engine_->registry().findOperation(target) != nullptr;
    }

    void check(const Step& step) const {
        const std::string where = "step " + std::to_string(step.number);
        if (step.kind == Step::Kind::Call && !engine_->registry().findOperation(step.text))
            throw ScriptError(where + ": unknown operation '" + step.text + "'");
        if (step.kind == Step::Kind::UntilValue && !values_.has(step.text))
            throw ScriptError(where + ": unknown value '" + step.text + "'");
        if (step.kind == Step::Kind::Press && step.arg && !isOperationForm(step.text))
            throw ScriptError(where + ": arg is only for a press by \"Class.Operation\"");
    }

    // --- advancing time

    void frame() {
        engine_->dispatcher().waitForIdle();
        engine_->runFrame(script_.frameTime);
        if (engine_->loadError() && !failure_)
            failure_ = Failure{kBadScript, *engine_->loadError()};
        if (screenshot_) takeScreenshot();
    }

    /// Draws the frame that just ran into a hidden window and writes it out.
    void takeScreenshot() {
        const Step& step = *std::exchange(screenshot_, nullptr);
        try {
            if (!view_) {
                // A headless run never needs a display.
                setenv("SDL_VIDEODRIVER", "offscreen", 0);
                view_ = std::make_unique<WindowView>(
                    *engine_, render::GlWindow::Options{"stuntcar", script_.screenWidth,
                                                        script_.screenHeight, true});
            }
            view_->draw();
            if (!view_->screenshot(step.text)) stepFailed(step, "cannot write the picture");
        } catch (const std::runtime_error& e) {
            stepFailed(step, std::string("cannot draw: ") + e.what());
        }
    }

    long long framesFor(double seconds) const { return std::llround(seconds / script_.frameTime); }

    template <class Done>
    void advanceUntil(const Step& step, const Done& done) {
        const long long limit = std::max(1LL, framesFor(step.timeout));
        for (long long n = 0; n < limit; ++n) {
            frame();
            if (failure_ || done()) return;
        }
        failure_ =
            Failure{kStepFailed, "step " + std::to_string(step.number) + " (" + step.describe() +
                                     "): timed out after " + json(step.timeout).dump() + " s"};
    }

    void advance(const Step& step) {
        switch (step.kind) {
            case Step::Kind::Frames:
            case Step::Kind::Seconds: {
                const long long n =
                    step.kind == Step::Kind::Frames ? step.frames : framesFor(step.seconds);
                for (long long f = 0; f < n && !failure_; ++f) frame();
                return;
            }
            case Step::Kind::UntilLog:
                watchedLine_ = step.text;
                watchedCount_ = 0;
                advanceUntil(step, [&] { return watchedCount_ >= step.count; });
                watchedLine_.reset();
                return;
            case Step::Kind::UntilScene:
                startedScenes_.clear();
                advanceUntil(step, [&] {
                    return std::find(startedScenes_.begin(), startedScenes_.end(), step.text) !=
                           startedScenes_.end();
                });
                return;
            case Step::Kind::UntilValue:
                if (values_.read(*engine_, step.text) == step.value) return;
                advanceUntil(step, [&] { return values_.read(*engine_, step.text) == step.value; });
                return;
            default:
                return;
        }
    }

    // --- steps that take effect in the input step

    void input() override {
        runQueued();
        driveAutopilot();
    }

    void runQueued() {
        auto queue = std::move(queue_);
        queue_.clear();
        for (const Step* step : queue) {
            if (failure_) return;
            perform(*step);
        }
    }

    void perform(const Step& step) {
        try {
            switch (step.kind) {
                case Step::Kind::Snapshot:
                    printState();
                    return;
                case Step::Kind::Press:
                    press(step);
                    return;
                case Step::Kind::Call:
                    call(step);
                    return;
                case Step::Kind::Store:
                    writeStore(step);
                    return;
                case Step::Kind::Drive:
                    // The level may have ended since the autopilot last looked.
                    if (autopilot_ && autopilot_->finished()) stopAutodrive();
                    if (autopilot_) {
                        failure_ = Failure{kBadScript, "step " + std::to_string(step.number) +
                                                           " (drive): the autopilot is driving; "
                                                           "turn autodrive off first"};
                        return;
                    }
                    engine_->service<vehicle::Vehicles>().drive(step.gas, step.brake, step.steer);
                    return;
                case Step::Kind::Autodrive:
                    if (!step.autodrive) return stopAutodrive();
                    if (!autopilot_) autopilot_.emplace(*engine_);
                    return;
                case Step::Kind::Touch:
                    engine_->service<input::Input>().applyTouches(step.touches);
                    return;
                case Step::Kind::Ads:
                    changeAds(step);
                    return;
                case Step::Kind::Screenshot:
                    screenshot_ = &step;
                    return;
                default:
                    return;
            }
        } catch (const engine::OperationError& e) {
            failure_ = Failure{kBadScript, "step " + std::to_string(step.number) + " (" +
                                               step.describe() + "): " + e.what()};
        }
    }

    // --- the autopilot

    /// Once autodrive is on, the autopilot owns the car's inputs until it is turned off or
    /// the level it drives ends or goes away.
    void driveAutopilot() {
        if (!autopilot_ || failure_) return;
        switch (autopilot_->step()) {
            case Autopilot::Status::Finished:
                return stopAutodrive();
            case Autopilot::Status::NoRoute:
                failure_ =
                    Failure{kBadScript, "autodrive: the level in play has no AutopilotRoute"};
                return;
            case Autopilot::Status::Waiting:
            case Autopilot::Status::Driving:
                return;
        }
    }

    void stopAutodrive() {
        if (!autopilot_) return;
        autopilot_.reset();
        engine_->service<vehicle::Vehicles>().stopDriving();
    }

    void stepFailed(const Step& step, const std::string& why) {
        failure_ = Failure{kStepFailed, "step " + std::to_string(step.number) + " (" +
                                            step.describe() + "): " + why};
    }

    void press(const Step& step) {
        std::vector<engine::PressControl*> found;
        if (isOperationForm(step.text)) {
            forEachComponent(*engine_, [&](engine::Component& c) {
                auto* control = dynamic_cast<engine::PressControl*>(&c);
                if (!control || !c.object().activeInHierarchy() || !control->interactable()) return;
                if (boundTo(*control, step)) found.push_back(control);
            });
        } else {
            for (engine::SceneObject* o : engine_->findObjects(step.text, true)) {
                for (const auto& c : o->components()) {
                    auto* control = dynamic_cast<engine::PressControl*>(c.get());
                    if (control && c->isAlive()) {
                        found.push_back(control);
                        break;
                    }
                }
            }
        }
        if (found.empty()) return stepFailed(step, "no active control found");
        if (found.size() > 1)
            return stepFailed(step, std::to_string(found.size()) + " controls match");
        if (!found.front()->interactable())
            return stepFailed(step, "the control is not interactable");
        found.front()->press();
    }

    static bool boundTo(const engine::PressControl& control, const Step& step) {
        for (const engine::Binding& b : control.pressBindings()) {
            if (b.operation != step.text) continue;
            if (!step.arg) return true;
            if (b.hasArgument && argumentEquals(b.argument, *step.arg)) return true;
            if (step.arg->is_string() && control.label() == step.arg->get<std::string>())
                return true;
        }
        return false;
    }

    void changeAds(const Step& step) {
        auto& network = engine_->service<ads::AdNetwork>();
        ads::AdBehaviour behaviour = network.behaviour();
        behaviour.available = step.adsAvailable.value_or(behaviour.available);
        behaviour.outcome = step.adsOutcome.value_or(behaviour.outcome);
        behaviour.loadFrames = step.adsLoadFrames.value_or(behaviour.loadFrames);
        behaviour.playFrames = step.adsPlayFrames.value_or(behaviour.playFrames);
        network.setBehaviour(behaviour);
    }

    /// Checked when the script was read: every value is a text or an int.
    void writeStore(const Step& step) {
        auto& values = engine_->service<store::KeyValueStore>();
        for (const auto& [key, value] : step.value.items()) {
            if (value.is_string())
                values.setString(key, value.get_ref<const std::string&>());
            else
                values.setInt(key, value.get<int>());
        }
    }

    void call(const Step& step) {
        const engine::ComponentType* type = nullptr;
        const engine::Operation* op = engine_->registry().findOperation(step.text, &type);
        std::vector<engine::Component*> found;
        forEachComponent(*engine_, [&](engine::Component& c) {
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
                const auto objects = engine_->findObjects(a["object"].get<std::string>(), false);
                if (objects.size() != 1)
                    return stepFailed(step, std::to_string(objects.size()) + " objects at '" +
                                                a["object"].get<std::string>() + "'");
                args.emplace_back(engine::Ref<engine::SceneObject>(objects.front()));
            } else {
                throw engine::OperationError(
                    "an argument must be a number, bool, text, null or "
                    "{\"object\": PATH}");
            }
        }
        op->invoke(*found.front(), args);
    }

    // --- transcript

    void logged(std::string_view line) {
        transcript_.write(engine_->frameCount(), engine_->gameTime(), ordered{{"log", line}});
        if (watchedLine_ && *watchedLine_ == line) ++watchedCount_;
    }

    void adEvent(ads::AdEvent event) {
        transcript_.write(engine_->frameCount(), engine_->gameTime(),
                          ordered{{"ad", ads::adEventName(event)}});
    }

    void urlRequested(const std::string& url, bool opened) {
        transcript_.write(engine_->frameCount(), engine_->gameTime(),
                          ordered{{opened ? "open_url" : "refused_url", url}});
    }

    /// A sound line names the field that holds the clip and the sound manager's field that holds
    /// the source (else the source object's name).
    void played(const audio::PlayRecord& record) {
        audio::AudioSource* source = record.source.get();
        if (!source || !record.clip) return;
        engine::Component* soundManager = firstLive("SoundManager");
        std::optional<std::string> sourceName;
        if (soundManager) sourceName = engine::fieldHolding(*soundManager, *source);
        transcript_.write(engine_->frameCount(), engine_->gameTime(),
                          ordered{{"sound", clipField(record, soundManager)},
                                  {"source", sourceName.value_or(source->object().name())}});
    }

    /// The clip's field. A one-shot is looked up on the sound manager first, then on the
    /// source's object and its ancestors (a car's crash clips), then on any live component. A
    /// source's own clip is looked up on its object and ancestors (other than the source), then
    /// the sound manager, then the source's own "clip". Else the clip's path.
    std::string clipField(const audio::PlayRecord& record, engine::Component* soundManager) const {
        const audio::AudioClip& clip = *record.clip;
        audio::AudioSource& source = *record.source;
        if (record.oneShot) {
            if (auto name = onSoundManager(soundManager, clip)) return *name;
            if (auto name = onChain(source, clip)) return *name;
        } else {
            if (auto name = onChain(source, clip)) return *name;
            if (auto name = onSoundManager(soundManager, clip)) return *name;
            if (auto name = engine::fieldHolding(source, clip)) return *name;
        }
        std::optional<std::string> found;
        forEachComponent(*engine_, [&](engine::Component& c) {
            if (!found) found = engine::fieldHolding(c, clip);
        });
        return found.value_or(clip.path());
    }

    static std::optional<std::string> onSoundManager(engine::Component* soundManager,
                                                     const audio::AudioClip& clip) {
        return soundManager ? engine::fieldHolding(*soundManager, clip) : std::nullopt;
    }

    static std::optional<std::string> onChain(audio::AudioSource& source,
                                              const audio::AudioClip& clip) {
        for (engine::SceneObject* o = &source.object(); o; o = o->parent())
            for (const auto& c : o->components())
                if (c.get() != &source)
                    if (auto name = engine::fieldHolding(*c, clip)) return name;
        return std::nullopt;
    }

    engine::Component* firstLive(std::string_view typeName) const {
        const engine::ComponentType* type = engine_->registry().find(typeName);
        if (!type) return nullptr;
        for (engine::Component* c : engine_->lifecycle().created())
            if (c->isAlive() && type->isInstance(*c)) return c;
        return nullptr;
    }

    void sceneStarted(engine::Scene& scene) override {
        transcript_.write(engine_->frameCount(), engine_->gameTime(),
                          ordered{{"scene", scene.name()}, {"index", scene.buildIndex()}});
        startedScenes_.push_back(scene.name());
    }

    ordered shown() const {
        ordered paths = ordered::array();
        const engine::ComponentType* canvas = engine_->registry().find("Canvas");
        if (!canvas) return paths;
        forEachComponent(*engine_, [&](engine::Component& c) {
            if (!canvas->isInstance(c) || !c.object().activeInHierarchy()) return;
            for (const auto& child : c.object().children())
                if (child->activeInHierarchy()) paths.push_back(child->path());
        });
        return paths;
    }

    ordered storeState() {
        ordered all = ordered::object();
        for (const auto& [key, value] : engine_->service<store::KeyValueStore>().all()) {
            if (const int* number = std::get_if<int>(&value))
                all[key] = *number;
            else
                all[key] = std::get<std::string>(value);
        }
        return all;
    }

    void printState() {
        ordered state;
        const engine::Scene* scene = engine_->activeScene();
        state["scene"] = scene ? ordered(scene->name()) : ordered();
        state["time_scale"] = engine_->timeScale();
        state["store"] = storeState();
        state["values"] = ordered::object();
        const json values = values_.readAll(*engine_);
        for (const auto& [key, value] : values.items())
            state["values"][key] = ordered::parse(value.dump());
        state["shown"] = shown();
        transcript_.write(engine_->frameCount(), engine_->gameTime(), ordered{{"state", state}});
    }

    const Script& script_;
    const RunnerOptions& options_;
    std::filesystem::path dataDir_;
    std::ostream& err_;
    Transcript transcript_;
    std::unique_ptr<engine::Engine> engine_;
    /// Made at the first screenshot; after the engine, so it goes first.
    std::unique_ptr<WindowView> view_;
    const Step* screenshot_ = nullptr;
    engine::StateValues values_;
    std::vector<const Step*> queue_;
    std::optional<Failure> failure_;
    std::optional<Autopilot> autopilot_;
    std::optional<std::string> watchedLine_;
    int watchedCount_ = 0;
    std::vector<std::string> startedScenes_;
};

}  // namespace

int runHeadless(const std::string& scriptText, const RunnerOptions& options, std::ostream& out,
                std::ostream& err) {
    Script script;
    try {
        script = parseScript(scriptText);
    } catch (const ScriptError& e) {
        err << e.what() << "\n";
        return kBadScript;
    }
    std::optional<TemporaryDirectory> temporary;
    std::filesystem::path dataDir = options.dataDir;
    if (dataDir.empty()) dataDir = temporary.emplace("stuntcar-store-").path();
    // Declared after the directory: the run's engine closes the store before it is removed.
    Run run(script, options, dataDir, out, err);
    return run.execute();
}

}  // namespace app
