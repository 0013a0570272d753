#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace audio {
class AudioClip;
class AudioSource;
}  // namespace audio

namespace game {

/// Gives a level scene's music source the theme of the chosen level's world before the source
/// first plays. Sits beside the sound manager; the source plays the theme by itself as it does
/// any clip it is given.
class WorldMusic : public engine::Component {
public:
    static constexpr int kLevelsPerWorld = 18;

    /// The source that loops the music (the sound manager's play-area source).
    engine::Ref<audio::AudioSource> source;
    /// Entry w is the theme of world w + 1.
    std::vector<std::shared_ptr<audio::AudioClip>> themes;

    /// The index into `themes` for a 1-based level; before any level is chosen, and past the
    /// last world, the nearest world's.
    static int worldOf(int level, int worlds);

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;
};

}  // namespace game
