#pragma once

#include <filesystem>
#include <memory>
#include <utility>

#include "engine/Asset.h"

namespace audio {

/// A sound file under content/, named by its path there ("sounds/coin.wav"): a WAV effect, or an
/// Ogg Vorbis piece of music.
///
/// Loading reads only the file's headers (its length, and that it is whole); the samples are
/// decoded when the clip first plays, so a scene full of clips loads fast. Shared ownership lets
/// a backend that converts clips keep its copy only as long as the clip.
class AudioClip : public engine::Asset, public std::enable_shared_from_this<AudioClip> {
public:
    AudioClip(std::filesystem::path file, double lengthSeconds, bool streamed = false)
        : file_(std::move(file)), length_(lengthSeconds), streamed_(streamed) {}

    /// Reads a sound file's headers to learn its length; throws engine::AssetError naming the
    /// file when it is not a WAV or Ogg Vorbis sound, or is cut short.
    static std::shared_ptr<AudioClip> load(const std::filesystem::path& file);

    /// Where a backend reads the samples from.
    const std::filesystem::path& file() const { return file_; }
    /// How long one pass plays, in seconds of real time.
    double length() const { return length_; }
    /// Music: decoded bit by bit while it plays instead of held in memory whole (Ogg files).
    bool streamed() const { return streamed_; }

private:
    std::filesystem::path file_;
    double length_;
    bool streamed_;
};

}  // namespace audio
