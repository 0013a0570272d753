#include "HeadlessRunner.h"

#include <memory>
#include <optional>
#include <utility>

#include "Failure.h"
#include "SaveNotice.h"
#include "Script.h"
#include "StateReport.h"
#include "StepActions.h"
#include "TemporaryDirectory.h"
#include "TimeLoop.h"
#include "TranscriptRecorder.h"
#include "engine/ComponentRegistry.h"
#include "engine/ContentError.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "input/Input.h"
#include "net/HttpClient.h"
#include "store/KeyValueStore.h"
#include "system/BuildSettings.h"

namespace app {

namespace {

/// One run of a script: makes the engine, checks the steps against it, then runs them with a
/// transcript recorder, the step actions and the time loop, and prints the final state.
class HeadlessRunner {
public:
    HeadlessRunner(const Script& script, const RunnerOptions& options,
                   std::filesystem::path dataDir, std::ostream& out, std::ostream& err)
        : script_(script), options_(options), dataDir_(std::move(dataDir)), out_(out), err_(err) {}

    int execute() {
        if (!makeEngine()) return kBadScript;
        try {
            for (const Step& step : script_.steps) check(step);
        } catch (const ScriptError& e) {
            err_ << e.what() << "\n";
            return kBadScript;
        }
        // Before the runner joins the frame: touches age in the input step before queued steps
        // report new ones.
        engine_->service<input::Input>();
        const StateReport report(*engine_, values_, script_.watch);
        TranscriptRecorder recorder(*engine_, report, out_, script_.frameTime);
        StepActions actions(*engine_, script_, recorder, failure_);
        // Before any step, so the steps before the first scene load can write it.
        engine_->service<store::KeyValueStore>().open(dataDir_);
        SaveNotice::showIfNotSaving(*engine_);
        TimeLoop loop(*engine_, script_.frameTime, values_, recorder, actions, failure_);

        const int code = runSteps(actions, loop);
        // While the transcript still records: a value the store could not write is logged now.
        engine_->service<store::KeyValueStore>().flush();
        recorder.finish();
        return code;
    }

private:
    bool makeEngine() {
        try {
            engine_ = std::make_unique<engine::Engine>(
                engine::EngineSettings{options_.contentDir, options_.seed.value_or(script_.seed),
                                       engine::PlatformClock::fixed(script_.clock),
                                       script_.screenWidth, script_.screenHeight, nullptr});
        } catch (const engine::ContentError& e) {
            err_ << e.what() << "\n";
            return false;
        }
        engine_->log().setEchoToStderr(false);
        if (options_.setUp) options_.setUp(*engine_, values_);
        if (options_.feedUrl) engine_->service<sys::Build>().overrideFeedUrl(*options_.feedUrl);
        if (options_.httpTimeout)
            engine_->service<net::HttpClient>().overrideTotalTimeout(*options_.httpTimeout);
        return true;
    }

    /// What can be known wrong before the run starts.
    void check(const Step& step) const {
        const std::string where = "step " + std::to_string(step.number);
        if (step.kind == Step::Kind::Call && !engine_->registry().findOperation(step.text))
            throw ScriptError(where + ": unknown operation '" + step.text + "'");
        if (step.kind == Step::Kind::UntilValue && !values_.has(step.text))
            throw ScriptError(where + ": unknown value '" + step.text + "'");
        if (step.kind == Step::Kind::Press && step.arg &&
            !StepActions::isOperationForm(*engine_, step.text))
            throw ScriptError(where + ": arg is only for a press by \"Class.Operation\"");
    }

    int runSteps(StepActions& actions, TimeLoop& loop) {
        if (options_.levelChoice) {
            game::lvlSelection::lvnum = options_.levelChoice->level;
            game::lvlSelection::carNum = options_.levelChoice->car;
        }
        std::size_t i = 0;
        // Steps before the first one that advances time take effect before the scene loads.
        for (; i < script_.steps.size() && !script_.steps[i].advancesTime(); ++i) {
            actions.perform(script_.steps[i]);
            if (failure_) return fail();
        }
        if (!startFirstScene()) return fail();
        for (; i < script_.steps.size(); ++i) {
            const Step& step = script_.steps[i];
            if (!step.advancesTime()) {
                actions.queue(step);
                continue;
            }
            loop.advance(step);
            if (failure_) return fail();
        }
        // A picture is of the next frame, so a last screenshot step still gets one.
        if (actions.screenshotQueued() && !failure_)
            loop.frame();
        else
            actions.runQueued();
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

    const Script& script_;
    const RunnerOptions& options_;
    std::filesystem::path dataDir_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<engine::Engine> engine_;
    engine::StateValues values_;
    std::optional<Failure> failure_;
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
    HeadlessRunner run(script, options, dataDir, out, err);
    return run.execute();
}

}  // namespace app
