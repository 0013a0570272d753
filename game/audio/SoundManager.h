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

/// The scene's sound-effect player: one operation per game event, each a one-shot play of
/// its clip on a fixed source. Whether anything is heard is the listener volume's business.
class SoundManager : public engine::Component {
public:
    using Clip = std::shared_ptr<audio::AudioClip>;

    /// The most recently created sound manager (a scene change leaves it on the new scene's).
    static inline engine::Ref<SoundManager> instance;

    engine::Ref<audio::AudioSource> audioSrc;
    engine::Ref<audio::AudioSource> audio2Src;
    engine::Ref<audio::AudioSource> playAreaScr;
    Clip menuClip;
    Clip buttonClip;
    Clip playAreaClip;
    Clip winClip;
    Clip failClip;
    Clip fail2Clip;
    Clip boosterClip;
    Clip coinClip;
    Clip starClip;
    Clip countDownClip;
    Clip coundDownEndClip;
    Clip checkPointClip;
    Clip coinCounterClip;
    Clip loadingClip;
    /// Intro sounds, entry i for intro shot i.
    std::vector<Clip> startsnd;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;

    void PlayButtonClickSound();
    void PlayLevelFailSound();
    void PlayLevelpreFailSound();
    void PlayLevelCompleteSound();
    /// Also stops the main source repeating its own clip; later one-shots still play.
    void PlayLevelComplete2Sound();
    void PlayCoinSound();
    void PlayBoosterSound();
    void PlayStarSound();
    void PlayBonusCoundDownSound();
    void PlayBonusCoundDownEndSound();
    void PlayCheckpointSound();
    void PlayCoinCounterSound();
    void PlayLoadingSound();

private:
    static void playOnce(const engine::Ref<audio::AudioSource>& source, const Clip& clip);
};

}  // namespace game
