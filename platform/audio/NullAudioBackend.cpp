/*
 * Keeps a log of voices instead of making sound. Starting a voice appends an entry, and later
 * stop, volume, distance and pan calls edit the entry that find() picks; a voice with no entry is
 * ignored. Stopped entries stay in the list with their last settings.
 */
#include "NullAudioBackend.h"

#include <algorithm>

#include "AudioClip.h"

namespace audio {

void NullAudioBackend::start(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) {
    plays_.push_back(Play{voice, clip.path(), settings, true});
}

void NullAudioBackend::stop(VoiceId voice) {
    if (Play* play = find(voice)) play->playing = false;
}

void NullAudioBackend::setVolume(VoiceId voice, float volume) {
    if (Play* play = find(voice)) play->settings.volume = volume;
}

void NullAudioBackend::setDistance(VoiceId voice, float distance) {
    if (Play* play = find(voice)) play->settings.distance = distance;
}

void NullAudioBackend::setPan(VoiceId voice, float pan) {
    if (Play* play = find(voice)) play->settings.pan = pan;
}

std::size_t NullAudioBackend::playingCount() const {
    return static_cast<std::size_t>(
        std::count_if(plays_.begin(), plays_.end(), [](const Play& p) { return p.playing; }));
}

NullAudioBackend::Play* NullAudioBackend::find(VoiceId voice) {
    // Recent voices are the ones still being changed.
    auto it = std::find_if(plays_.rbegin(), plays_.rend(),
                           [voice](const Play& p) { return p.voice == voice; });
    // The pointer leads into plays_, so it is good only until the next start(), which may move the
    // entries.
    return it == plays_.rend() ? nullptr : &*it;
}

}  // namespace audio
