#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/AudioClip.h"
#include "audio/AudioModule.h"
#include "audio/AudioSource.h"
#include "audio/NullAudioBackend.h"
#include "audio/PlayRecord.h"
#include "support/EngineFixture.h"

namespace testing_support {

/// An engine with audio installed, its null backend, and every play request heard so far.
class AudioFixture : public EngineFixture {
protected:
    AudioFixture() {
        audio::installAudio(engine_);
        audio().addPlayListener([this](const audio::PlayRecord& r) { records_.push_back(r); });
    }

    audio::Audio& audio() { return engine_.service<audio::Audio>(); }
    audio::NullAudioBackend& backend() {
        return dynamic_cast<audio::NullAudioBackend&>(audio().backend());
    }
    /// "beep_250ms" (0.25 s) or "tone_1s" (1 s) from tests/content/audio.
    std::shared_ptr<audio::AudioClip> clip(const std::string& name) {
        return engine_.assets().load<audio::AudioClip>("audio/" + name + ".wav");
    }
    /// A source on a new root object, holding `clipName` and not yet playing.
    audio::AudioSource& source(const std::string& clipName, const std::string& name = "Speaker") {
        auto& s = object(name).addComponent<audio::AudioSource>();
        s.setClip(clip(clipName));
        return s;
    }

    std::vector<audio::PlayRecord> records_;
};

}  // namespace testing_support
