#pragma once

#include <optional>

#include "engine/AsyncLoad.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"

namespace ui {
class Image;
class Text;
}  // namespace ui

namespace game {

/// The loading scene: after two seconds it loads the scene named by
/// `MenuLoading::LoadNextScene`, showing the load's progress on a bar and as a percentage. A
/// load that fails is logged and the menu loaded instead (unless the menu is what failed).
class LoadingPage : public engine::Component {
public:
    /// Seconds of game time before the load starts.
    static constexpr double kWaitBeforeLoad = 2.0;

    /// The running load; none until it starts.
    std::optional<engine::AsyncLoad> _async;
    engine::Ref<ui::Image> _ProgressBarSlider;
    engine::Ref<ui::Text> txt_Loading1;

    void reflect(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    void onUpdate() override;

    void RequestToLoadNextScene();
    /// Loads the next scene; when that load fails, logs why and goes to the menu instead.
    engine::Sequence ieRequestToLoadNextScene();
    /// Shows `newValue` (0 to 100) on the bar and the text.
    void changeMotionBlur(int newValue);

private:
    void leaveFailedLoad();
};

}  // namespace game
