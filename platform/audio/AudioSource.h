#pragma once

#include <memory>

#include "engine/Component.h"

namespace audio {

class Audio;
class AudioClip;

/// Plays clips from its scene object: its own clip (play, loop) and one-shots mixed over it.
///
/// A source plays only while it is enabled and its object is active in the hierarchy; hiding
/// or destroying it silences what it plays. Its volume is 0..1 before the listener volume.
class AudioSource : public engine::Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// Takes effect at the next play; what plays now goes on.
    void setClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    /// Read at the end of each pass of the own clip: turned off, the current pass finishes and
    /// the clip stops; turned on, another pass follows.
    void setLoop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    /// Clamped to 0..1; applies to what plays now too.
    void setVolume(float volume);
    /// Plays the clip the first time the source becomes active and enabled.
    bool playOnStart() const { return playOnStart_; }
    void setPlayOnStart(bool playOnStart) { playOnStart_ = playOnStart; }
    /// Placed at its object in the world: heard fainter the farther it is from the listener,
    /// at full volume up to minDistance and silent from maxDistance. Off, it is heard alike
    /// wherever it is (interface and music sounds).
    bool spatial() const { return spatial_; }
    void setSpatial(bool spatial) { spatial_ = spatial; }
    /// 3D fall-off distances in world units, for a spatial source.
    float minDistance() const { return minDistance_; }
    void setMinDistance(float distance) { minDistance_ = distance; }
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float distance) { maxDistance_ = distance; }
    /// Destroys the source's scene object once everything it plays has ended or was stopped
    /// (for sounds made at run time on an object of their own).
    bool removeObjectWhenDone() const { return removeObjectWhenDone_; }
    void setRemoveObjectWhenDone(bool remove) { removeObjectWhenDone_ = remove; }

    /// Plays the source's own clip from the start, replacing the own clip playing now;
    /// one-shots go on. Without a clip, or while inactive, nothing happens.
    void play();
    /// Stops the own clip and every one-shot.
    void stop();
    /// The own clip or a one-shot is playing.
    bool isPlaying() const;
    /// Mixes `clip` once over whatever the source plays, at volume x `volumeScale`; it does
    /// not replace the own clip and never loops.
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    void onEnable() override;
    void onDisable() override;
    void reflect(engine::FieldVisitor& visitor) override;

private:
    bool canPlay() const;
    Audio& audio() const;

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool playOnStart_ = true;
    bool spatial_ = false;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    bool removeObjectWhenDone_ = false;
    bool started_ = false;
};

}  // namespace audio
