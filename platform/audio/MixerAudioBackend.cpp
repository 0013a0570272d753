#include "MixerAudioBackend.h"

#include <algorithm>
#include <cmath>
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

MixerAudioBackend::MixerAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("cannot open the audio device: ") + SDL_GetError());
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        const std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("cannot open the audio device: " + reason);
    }
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)));
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::start(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) {
    dropDeadClips();
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    const int channel = freeChannel();
    if (channel < 0) return;
    channels_[static_cast<std::size_t>(channel)] = Channel{voice, settings};
    // The volume first, so the first samples are not heard at the channel's old one.
    applyVolume(channel);
    if (Mix_PlayChannel(channel, chunk, settings.loop ? -1 : 0) < 0) {
        engine::log("cannot play sound " + clip.path() + ": " + Mix_GetError());
        channels_[static_cast<std::size_t>(channel)].voice = 0;
    }
}

void MixerAudioBackend::stop(VoiceId voice) {
    Channel* channel = find(voice);
    if (!channel) return;
    channel->voice = 0;
    Mix_HaltChannel(static_cast<int>(channel - channels_.data()));
}

void MixerAudioBackend::setVolume(VoiceId voice, float volume) {
    Channel* channel = find(voice);
    if (!channel) return;
    channel->settings.volume = volume;
    applyVolume(static_cast<int>(channel - channels_.data()));
}

void MixerAudioBackend::setDistance(VoiceId voice, float distance) {
    Channel* channel = find(voice);
    if (!channel) return;
    channel->settings.distance = distance;
    applyVolume(static_cast<int>(channel - channels_.data()));
}

void MixerAudioBackend::setListenerVolume(float volume) {
    Mix_MasterVolume(mixerVolume(volume));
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

Mix_Chunk* MixerAudioBackend::chunkFor(const AudioClip& clip) {
    std::weak_ptr<const AudioClip> owner = clip.weak_from_this();
    // Without an owner the copy could not learn when the clip dies.
    if (owner.expired()) return nullptr;
    if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second.chunk.get();
    ChunkPtr chunk(Mix_LoadWAV(clip.file().string().c_str()));
    if (!chunk) engine::log("cannot play sound " + clip.path() + ": " + Mix_GetError());
    Mix_Chunk* converted = chunk.get();
    chunks_.emplace(&clip, CachedChunk{std::move(owner), std::move(chunk)});
    return converted;
}

void MixerAudioBackend::dropDeadClips() {
    // Before any lookup: a new clip may live at the address of one that died.
    std::erase_if(chunks_, [](const auto& entry) { return entry.second.clip.expired(); });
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

}  // namespace audio
