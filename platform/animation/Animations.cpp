#include "animation/Animations.h"

#include <algorithm>

#include "animation/Animator.h"
#include "engine/Engine.h"

namespace animation {

void Animations::add(Animator& animator) {
    animators_.emplace_back(animator);
}

void Animations::advanceTimed(double gameFrameTime, double) {
    if (!(gameFrameTime > 0.0)) return;
    // Events may create animators (showing an object), which join from the next frame; walk
    // the ones there now by index since the list may grow meanwhile.
    const std::size_t count = animators_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* animator = animators_[i].get()) animator->advance(engine_.frameCount());
    std::erase_if(animators_, [](const engine::Ref<Animator>& a) { return a == nullptr; });
}

}  // namespace animation
