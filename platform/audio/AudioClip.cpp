#include "AudioClip.h"

#include <string>

#include <SDL.h>

namespace audio {

std::shared_ptr<AudioClip> AudioClip::load(const std::filesystem::path& file) {
    SDL_AudioSpec wav{};
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &wav, &samples, &bytes))
        throw engine::AssetError("cannot read sound " + file.string() + ": " + SDL_GetError());
    SDL_FreeWAV(samples);
    // One frame holds one sample of every channel.
    const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    if (frameBytes <= 0 || wav.freq <= 0)
        throw engine::AssetError("sound " + file.string() + " has no sample rate or channels");
    const double frames = static_cast<double>(bytes) / frameBytes;
    return std::make_shared<AudioClip>(file, frames / wav.freq);
}

}  // namespace audio
