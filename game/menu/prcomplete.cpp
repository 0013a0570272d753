/*
 * Fills a bar by running one tween from 0 to 100 on the first frame and handing each step on as a
 * whole percentage.
 */
#include "game/menu/prcomplete.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "tween/Tweens.h"
#include "ui/Image.h"

namespace game {

void prcomplete::reflect(engine::FieldVisitor& v) {
    v.field("_ProgressBarSlider", _ProgressBarSlider);
}

void prcomplete::onFirstFrame() {
    engine()
        .service<tween::Tweens>()
        .value(object(), 0.0f, 100.0f, kFillSeconds)
        .onUpdate([self = engine::Ref<prcomplete>(this)](float value) {
            // The callback takes whole numbers, as the bar's callers give them.
            if (prcomplete* bar = self.get()) bar->changeMotionBlur(static_cast<int>(value));
        });
}

void prcomplete::changeMotionBlur(int newValue) {
    // The image takes a fraction: 50 becomes 0.5.
    if (_ProgressBarSlider) _ProgressBarSlider->setFillAmount(static_cast<float>(newValue) * 0.01f);
}

}  // namespace game
