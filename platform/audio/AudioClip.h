#pragma once

#include <filesystem>
#include <memory>
#include <utility>

#include "engine/Asset.h"

namespace audio {

/// A sound file under content/ (WAV), named by its path there ("sounds/coin.wav").
///
/// Shared ownership lets a backend that converts clips keep its copy only as long as the clip.
class AudioClip : public engine::Asset, public std::enable_shared_from_this<AudioClip> {
public:
    AudioClip(std::filesystem::path file, double lengthSeconds)
        : file_(std::move(file)), length_(lengthSeconds) {}

    /// Reads a WAV file to learn its length; throws engine::AssetError when it cannot be decoded.
    static std::shared_ptr<AudioClip> load(const std::filesystem::path& file);

    /// Where a backend reads the samples from.
    const std::filesystem::path& file() const { return file_; }
    /// How long one pass plays, in seconds of real time.
    double length() const { return length_; }

private:
    std::filesystem::path file_;
    double length_;
};

}  // namespace audio
