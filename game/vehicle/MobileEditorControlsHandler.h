#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace vehicle {
class VehicleSettings;
}

namespace game {

/// Switches the cars between keyboard-style input (the intro: on-screen controls hidden) and
/// the on-screen controls (from the end of the intro).
class MobileEditorControlsHandler : public engine::Component {
public:
    static inline engine::Ref<MobileEditorControlsHandler> mee;

    void onCreate() override;
    void onFirstFrame() override;

    /// Keyboard controller type, selected controller 0.
    void HideControls();
    /// Mobile controller type, selected controller 1.
    void ShowControls();
    /// Mobile, then the main controller switched to index 1, which announces the change: the
    /// on-screen controls show themselves and the cars take their input from them.
    void AutoChange();

private:
    /// The shared vehicle settings, none when the resource is missing or of another kind.
    std::shared_ptr<vehicle::VehicleSettings> vehicleSettings;
};

}  // namespace game
