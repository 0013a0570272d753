#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace ui {
class Image;
}

namespace game {

/// A bar that fills in half a second from its first frame.
class prcomplete : public engine::Component {
public:
    static constexpr double kFillSeconds = 0.5;

    engine::Ref<ui::Image> _ProgressBarSlider;

    void reflect(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    /// Shows `newValue` (0 to 100) on the bar.
    void changeMotionBlur(int newValue);
};

}  // namespace game
