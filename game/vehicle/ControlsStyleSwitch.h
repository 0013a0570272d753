#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

/// The game's steering-style switch on the on-screen controls: arrow buttons or a steering
/// wheel, stored across runs. Sits on the on-screen controls' object, after them.
class ControlsStyleSwitch : public engine::Component {
public:
    /// Shown while the arrow buttons are the steering style.
    engine::Ref<engine::SceneObject> SteerControl;
    /// Shown while the steering wheel is the steering style.
    engine::Ref<engine::SceneObject> ButtonControl;

    void reflect(engine::FieldVisitor& v) override;
    /// Applies the stored style: 0 arrow buttons, 1 steering wheel, anything else leaves the
    /// controls as the scene set them.
    void onFirstFrame() override;

    /// Style 0 selects the steering wheel (stores 1), style 1 the arrow buttons (stores 0);
    /// any other style changes nothing.
    void ChangeControls(int style);
};

}  // namespace game
