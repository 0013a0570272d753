#include "MixerAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "AudioClip.h"
#include "engine/Log.h"

namespace audio {

namespace {

constexpr int kFrequency = 44100;  // Hz
constexpr int kOutputChannels = 2;
/// Frames per mixing pass: about 23 ms of latency at 44.1 kHz.
constexpr int kChunkFrames = 1024;
constexpr int kInitialChannels = 16;
/// Share of a full pan a sound to one side gets: the far ear still hears it.
constexpr float kWidestPan = 0.8f;

float unit(float volume) {
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(unit(volume) * MIX_MAX_VOLUME));
}

}  // namespace

void MixerAudioBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

void MixerAudioBackend::MusicDeleter::operator()(Mix_Music* music) const {
    Mix_FreeMusic(music);
}

MixerAudioBackend::MixerAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("cannot open the audio device: ") + SDL_GetError());
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        const std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("cannot open the audio device: " + reason);
    }
    // Without the Ogg decoder music is not heard; effects still are.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        engine::log(std::string("cannot decode Ogg Vorbis music: ") + Mix_GetError());
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)));
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    chunks_.clear();
    music_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::start(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) {
    dropDeadClips();
    if (clip.streamed()) {
        startMusic(voice, clip, settings);
        return;
    }
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    const int channel = freeChannel();
    if (channel < 0) return;
    channels_[static_cast<std::size_t>(channel)] = Channel{voice, settings};
    // The volume and pan first, so the first samples are not heard at the channel's old ones.
    applyVolume(channel);
    applyPan(channel);
    if (Mix_PlayChannel(channel, chunk, settings.loop ? -1 : 0) < 0) {
        engine::log("cannot play sound " + clip.path() + ": " + Mix_GetError());
        channels_[static_cast<std::size_t>(channel)].voice = 0;
    }
}

void MixerAudioBackend::startMusic(VoiceId voice, const AudioClip& clip,
                                   const VoiceSettings& settings) {
    Mix_Music* music = musicFor(clip);
    if (!music) return;
    musicVoice_ = voice;
    musicSettings_ = settings;
    applyMusicVolume();
    if (Mix_PlayMusic(music, settings.loop ? -1 : 1) < 0) {
        engine::log("cannot play sound " + clip.path() + ": " + Mix_GetError());
        musicVoice_ = 0;
    }
}

void MixerAudioBackend::stop(VoiceId voice) {
    if (voice == musicVoice_) {
        musicVoice_ = 0;
        Mix_HaltMusic();
        return;
    }
    Channel* channel = find(voice);
    if (!channel) return;
    channel->voice = 0;
    Mix_HaltChannel(static_cast<int>(channel - channels_.data()));
}

void MixerAudioBackend::setVolume(VoiceId voice, float volume) {
    if (voice == musicVoice_) {
        musicSettings_.volume = volume;
        applyMusicVolume();
        return;
    }
    Channel* channel = find(voice);
    if (!channel) return;
    channel->settings.volume = volume;
    applyVolume(static_cast<int>(channel - channels_.data()));
}

void MixerAudioBackend::setDistance(VoiceId voice, float distance) {
    if (voice == musicVoice_) {
        musicSettings_.distance = distance;
        applyMusicVolume();
        return;
    }
    Channel* channel = find(voice);
    if (!channel) return;
    channel->settings.distance = distance;
    applyVolume(static_cast<int>(channel - channels_.data()));
}

void MixerAudioBackend::setPan(VoiceId voice, float pan) {
    Channel* channel = find(voice);
    if (!channel) return;
    channel->settings.pan = pan;
    applyPan(static_cast<int>(channel - channels_.data()));
}

void MixerAudioBackend::setListenerVolume(float volume) {
    listenerVolume_ = volume;
    Mix_MasterVolume(mixerVolume(volume));
    applyMusicVolume();
}

int MixerAudioBackend::channelOf(VoiceId voice) const {
    // 0 marks a channel no voice owns.
    if (voice == 0) return -1;
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].voice == voice) return static_cast<int>(i);
    return -1;
}

float MixerAudioBackend::attenuation(float distance, float minDistance, float maxDistance) {
    // Negated tests: a distance that is not a number is heard in full rather than as NaN.
    if (!(distance > minDistance)) return 1.0f;
    if (!(distance < maxDistance)) return 0.0f;
    return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
}

MixerAudioBackend::Gains MixerAudioBackend::panGains(float pan) {
    // Negated test: not a number counts as ahead.
    const float p = !(std::abs(pan) <= 1.0f) ? (pan > 0.0f ? 1.0f : pan < 0.0f ? -1.0f : 0.0f)
                                             : pan;
    // Constant power over the narrower arc, raised so that ahead is heard in full.
    const float angle = (p * kWidestPan + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    return {std::min(1.0f, std::numbers::sqrt2_v<float> * std::cos(angle)),
            std::min(1.0f, std::numbers::sqrt2_v<float> * std::sin(angle))};
}

Mix_Chunk* MixerAudioBackend::chunkFor(const AudioClip& clip) {
    std::weak_ptr<const AudioClip> owner = clip.weak_from_this();
    // Without an owner the copy could not learn when the clip dies.
    if (owner.expired()) return nullptr;
    if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second.converted.get();
    ChunkPtr chunk(Mix_LoadWAV(clip.file().string().c_str()));
    if (!chunk) engine::log("cannot play sound " + clip.path() + ": " + Mix_GetError());
    Mix_Chunk* converted = chunk.get();
    chunks_.emplace(&clip, Cached<ChunkPtr>{std::move(owner), std::move(chunk)});
    return converted;
}

Mix_Music* MixerAudioBackend::musicFor(const AudioClip& clip) {
    std::weak_ptr<const AudioClip> owner = clip.weak_from_this();
    if (owner.expired()) return nullptr;
    if (auto it = music_.find(&clip); it != music_.end()) return it->second.converted.get();
    // Reads only the headers: the samples are decoded while the music plays.
    MusicPtr music(Mix_LoadMUS(clip.file().string().c_str()));
    if (!music) engine::log("cannot play sound " + clip.path() + ": " + Mix_GetError());
    Mix_Music* opened = music.get();
    music_.emplace(&clip, Cached<MusicPtr>{std::move(owner), std::move(music)});
    return opened;
}

void MixerAudioBackend::dropDeadClips() {
    // Before any lookup: a new clip may live at the address of one that died.
    const auto dead = [](const auto& entry) { return entry.second.clip.expired(); };
    std::erase_if(chunks_, dead);
    // Freeing music that plays halts the stream.
    std::erase_if(music_, dead);
}

int MixerAudioBackend::freeChannel() {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (Mix_Playing(static_cast<int>(i)) == 0) return static_cast<int>(i);
    const int busy = channelCount();
    const int allocated = Mix_AllocateChannels(busy * 2);
    channels_.resize(static_cast<std::size_t>(allocated));
    return allocated > busy ? busy : -1;
}

MixerAudioBackend::Channel* MixerAudioBackend::find(VoiceId voice) {
    const int channel = channelOf(voice);
    return channel < 0 ? nullptr : &channels_[static_cast<std::size_t>(channel)];
}

void MixerAudioBackend::applyVolume(int channel) {
    const VoiceSettings& s = channels_[static_cast<std::size_t>(channel)].settings;
    Mix_Volume(channel,
               mixerVolume(s.volume * attenuation(s.distance, s.minDistance, s.maxDistance)));
}

void MixerAudioBackend::applyPan(int channel) {
    const Gains gains = panGains(channels_[static_cast<std::size_t>(channel)].settings.pan);
    // Full on both sides takes the mixer's panning effect off the channel.
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(gains.left * 255.0f)),
                   static_cast<Uint8>(std::lround(gains.right * 255.0f)));
}

void MixerAudioBackend::applyMusicVolume() {
    const VoiceSettings& s = musicSettings_;
    Mix_VolumeMusic(mixerVolume(s.volume * listenerVolume_ *
                                attenuation(s.distance, s.minDistance, s.maxDistance)));
}

}  // namespace audio
