/*
 * Plays one-shot effects for game events through three audio sources. Each Play operation passes a
 * fixed source and clip to playOnce, which does nothing when either is missing. The menu,
 * play-area and intro clips are reflected as fields, but no operation here plays them.
 */
#include "game/audio/SoundManager.h"

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "engine/FieldVisitor.h"
#include "engine/Instance.h"
#include "engine/Log.h"

namespace game {

void SoundManager::reflect(engine::FieldVisitor& v) {
    v.field("audioSrc", audioSrc);
    v.field("audio2Src", audio2Src);
    v.field("playAreaScr", playAreaScr);
    v.field("menuClip", menuClip);
    v.field("buttonClip", buttonClip);
    v.field("playAreaClip", playAreaClip);
    v.field("winClip", winClip);
    v.field("failClip", failClip);
    v.field("fail2Clip", fail2Clip);
    v.field("boosterClip", boosterClip);
    v.field("coinClip", coinClip);
    v.field("starClip", starClip);
    v.field("countDownClip", countDownClip);
    v.field("coundDownEndClip", coundDownEndClip);
    v.field("checkPointClip", checkPointClip);
    v.field("coinCounterClip", coinCounterClip);
    v.field("loadingClip", loadingClip);
    v.field("startsnd", startsnd);
}

void SoundManager::onCreate() {
    // When a second manager is created, for instance by a scene change, the newest one takes over
    // the shared reference.
    engine::registerInstance(instance, *this, engine::RegistrationPolicy::LastCreatedWins);
}

void SoundManager::playOnce(const engine::Ref<audio::AudioSource>& source, const Clip& clip) {
    // A missing source or clip makes the call silent, yet callers that log still write their line,
    // so a log entry does not prove a sound was played.
    if (source && clip) source->playOneShot(clip);
}

void SoundManager::PlayButtonClickSound() {
    playOnce(audioSrc, buttonClip);
    engine::log("playing button click sound");
}

void SoundManager::PlayLevelFailSound() {
    playOnce(playAreaScr, failClip);
    engine::log("playing level failed sound");
}

void SoundManager::PlayLevelpreFailSound() {
    // The only effect sent to audio2Src.
    playOnce(audio2Src, fail2Clip);
    engine::log("playing level failed sound");
}

void SoundManager::PlayLevelCompleteSound() {
    playOnce(playAreaScr, winClip);
    engine::log("playing level complete sound");
}

void SoundManager::PlayLevelComplete2Sound() {
    playOnce(audioSrc, starClip);
    // The source is tested again because playOnce keeps its check to itself. Looping is switched
    // off even when starClip is missing.
    if (audioSrc) audioSrc->setLoop(false);
    engine::log("playing level complete sound");
}

void SoundManager::PlayCoinSound() {
    playOnce(audioSrc, coinClip);
}
void SoundManager::PlayBoosterSound() {
    playOnce(audioSrc, boosterClip);
}
void SoundManager::PlayStarSound() {
    playOnce(audioSrc, starClip);
}
void SoundManager::PlayBonusCoundDownSound() {
    playOnce(audioSrc, countDownClip);
}
void SoundManager::PlayBonusCoundDownEndSound() {
    playOnce(audioSrc, coundDownEndClip);
}
void SoundManager::PlayCheckpointSound() {
    playOnce(audioSrc, checkPointClip);
}
void SoundManager::PlayCoinCounterSound() {
    playOnce(audioSrc, coinCounterClip);
}
void SoundManager::PlayLoadingSound() {
    playOnce(audioSrc, loadingClip);
}

}  // namespace game
