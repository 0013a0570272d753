// What the game's sounds cost: reading every clip's headers as a scene load does, opening a
// world theme as the stream it plays from, decoding it whole (the memory a chunk would hold),
// and converting an effect for the device when it first plays. Run with SDL_AUDIODRIVER=dummy on a machine without a sound card.
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include "audio/AudioClip.h"
#include "audio/MixerAudioBackend.h"

namespace {

const std::filesystem::path kSounds = std::filesystem::path(STUNTCAR_CONTENT_DIR) / "sounds";
const std::filesystem::path kTheme = kSounds / "music_city.ogg";

/// The effects (.wav) or the music (.ogg).
std::vector<std::filesystem::path> soundFiles(const char* extension) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kSounds))
        if (entry.path().extension() == extension) files.push_back(entry);
    return files;
}

void BM_LoadEverySoundsHeaders(benchmark::State& state) {
    const auto files = soundFiles(state.range(0) == 0 ? ".wav" : ".ogg");
    for (auto _ : state)
        for (const auto& file : files) benchmark::DoNotOptimize(audio::AudioClip::load(file));
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_LoadEverySoundsHeaders)->ArgName("music")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenThemeAsStream(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    audio::MixerAudioBackend device;
    for (auto _ : state) {
        Mix_Music* music = Mix_LoadMUS(kTheme.c_str());
        benchmark::DoNotOptimize(music);
        Mix_FreeMusic(music);
    }
}
BENCHMARK(BM_OpenThemeAsStream)->Unit(benchmark::kMillisecond);

void BM_DecodeThemeWhole(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    audio::MixerAudioBackend device;
    double bytes = 0;
    for (auto _ : state) {
        Mix_Chunk* chunk = Mix_LoadWAV(kTheme.c_str());
        bytes = chunk ? chunk->alen : 0;
        Mix_FreeChunk(chunk);
    }
    state.counters["MiB held"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_DecodeThemeWhole)->Unit(benchmark::kMillisecond);

void BM_ConvertAnEffectOnFirstPlay(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    audio::MixerAudioBackend device;
    const auto coin = kSounds / "coin.wav";
    for (auto _ : state) {
        Mix_Chunk* chunk = Mix_LoadWAV(coin.c_str());
        benchmark::DoNotOptimize(chunk);
        Mix_FreeChunk(chunk);
    }
}
BENCHMARK(BM_ConvertAnEffectOnFirstPlay)->Unit(benchmark::kMillisecond);

}  // namespace
