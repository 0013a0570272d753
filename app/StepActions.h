#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "Failure.h"
#include "HeadlessKeyboard.h"
#include "ScreenshotWriter.h"
#include "engine/EngineSystem.h"

namespace engine {
class Engine;
class PressControl;
}  // namespace engine

namespace app {

struct Script;
class TranscriptRecorder;

/// The steps that do not advance time. Those before the first that does are performed at once;
/// the others are queued and take effect in the input step of the next frame, in script order,
/// followed by the autopilot while autodrive is on. A step that fails sets the run's failure.
class StepActions final : public engine::EngineSystem {
public:
    StepActions(engine::Engine& engine, const Script& script, TranscriptRecorder& recorder,
                std::optional<Failure>& failure);
    ~StepActions() override;
    StepActions(const StepActions&) = delete;
    StepActions& operator=(const StepActions&) = delete;

    /// Whether a press target names an operation ("Class.Operation") rather than an object.
    static bool isOperationForm(const engine::Engine& engine, const std::string& target);

    void perform(const Step& step);
    void queue(const Step& step) { queue_.push_back(&step); }
    void runQueued();
    bool screenshotQueued() const;
    /// Writes the picture a screenshot step asked for, of the frame that just ran.
    void afterFrame();

    void input() override;

private:
    void act(const Step& step);
    void stepFailed(const Step& step, const std::string& why);
    void driveAutopilot();
    void stopAutodrive();
    void drive(const Step& step);
    void press(const Step& step);
    std::vector<engine::PressControl*> controlsFor(const Step& step) const;
    void call(const Step& step);
    void changeAds(const Step& step);
    void writeStore(const Step& step);

    engine::Engine& engine_;
    TranscriptRecorder& recorder_;
    std::optional<Failure>& failure_;
    std::vector<const Step*> queue_;
    std::optional<Autopilot> autopilot_;
    const Step* screenshot_ = nullptr;
    ScreenshotWriter screenshots_;
    /// Made only for a script with key steps, after these actions joined the frame.
    std::optional<HeadlessKeyboard> keyboard_;
};

}  // namespace app
