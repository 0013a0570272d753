#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace render {

/// The sky, sun and fog a world is drawn under: a level's time of day and weather. Of the
/// enabled ones active in the hierarchy, the one whose creation step ran last holds (see
/// Environments), so the copy of a level template that is playing overrides one its scene
/// carries; with none, the default look (a clear day) holds.
class Environment : public engine::Component {
public:
    /// Scene values; the defaults are a clear day. Colours' alpha is not used.
    struct Look {
        /// The sky straight up, at the horizon, and below it.
        engine::Color zenith{0.24f, 0.46f, 0.82f, 1.0f};
        engine::Color horizon{0.74f, 0.84f, 0.94f, 1.0f};
        engine::Color belowHorizon{0.58f, 0.66f, 0.74f, 1.0f};
        /// Toward the sun, in world space, of any length: by default high, from behind a camera
        /// that looks along +z, a little to the right.
        engine::Vec3 toSun{0.35f, 0.85f, -0.4f};
        /// Multiplies the sun's light.
        engine::Color sunColor{1.0f, 1.0f, 1.0f, 1.0f};
        /// Light on every face, and the sun's on a face turned straight to it, as shares of the
        /// material's colour.
        float ambient = 0.5f;
        float diffuse = 0.55f;
        /// What distant things fade into; none: the horizon's colour.
        std::optional<engine::Color> fogColor = std::nullopt;
        /// Distance along the view where the fog is full, in world units (and never beyond the
        /// drawing camera's far plane); clear up to a quarter of it.
        float fogEnd = 900.0f;

        /// The sun's disc: its radius in degrees (0: none) and the glow round it, as a share of
        /// its colour added at its edge.
        float sunSize = 1.2f;
        float sunGlow = 0.35f;
        /// The share of the sky under cloud (0 to 1) and the clouds' colour where the sun lights
        /// them; their shaded undersides are darker.
        float cloudCover = 0.0f;
        engine::Color cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
        /// How bright the stars show where no cloud hides them (0: none, 1: full).
        float stars = 0.0f;

        /// `toSun` of unit length; the default direction when it has none.
        engine::Vec3 sunDirection() const;
        engine::Color fog() const { return fogColor.value_or(horizon); }
        /// `fogEnd`, at least kMinFogEnd.
        float fogDistance() const;
    };

    /// World units; nearer, the fog would divide by nothing.
    static constexpr float kMinFogEnd = 0.01f;

    const Look& look() const { return look_; }
    void setLook(const Look& look) { look_ = look; }

    void onCreate() override;
    void reflect(engine::FieldVisitor& visitor) override;

private:
    Look look_;
};

}  // namespace render
