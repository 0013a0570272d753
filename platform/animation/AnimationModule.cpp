/*
 * Hooks clip playback into an engine: the component type, the clip loader and the Animations
 * service, which is requested here just so that it exists.
 */
#include "animation/AnimationModule.h"

#include "animation/AnimationClip.h"
#include "animation/Animations.h"
#include "animation/Animator.h"
#include "engine/Engine.h"

namespace animation {

void installAnimation(engine::Engine& engine) {
    engine.registry().add<Animator>("Animator");
    engine.assets().addLoader<AnimationClip>(&AnimationClip::load,
                                             engine::AssetStore::Kind::Unchanging);
    engine.service<Animations>();
}

}  // namespace animation
