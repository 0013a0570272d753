#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Asset.h"
#include "engine/Math.h"

namespace engine {
class AssetStore;
}

namespace ui {
class Picture;
}

namespace render {

/// How a surface looks: a colour, an optional texture and the texture's offsets, and how it
/// takes the sun's highlight (metallic and roughness, each 0 to 1).
///
/// Offsets are kept per texture property name; the backend draws the main texture shifted by
/// the offset of kMainTexture, in texture widths (u) and heights (v), wrapping around.
///
/// A material asset is shared by every renderer naming it; a renderer that changes its look
/// works on its own copy (MeshRenderer::materials). A copy has the same colour, texture and
/// offsets, shares the decoded picture, and keeps the path of the file it came from.
class Material : public engine::Asset {
public:
    static constexpr std::string_view kMainTexture = "_MainTex";

    /// Reads a material file under content/: {"color": [r, g, b] or [r, g, b, a],
    /// "texture": "textures/road.png", "metallic": 0.8, "roughness": 0.3}; every key may be left
    /// out (white, no texture, not metallic, fully rough). The
    /// texture is a picture loaded through `assets`. Throws engine::AssetError with the reason.
    static std::shared_ptr<Material> load(const std::filesystem::path& file,
                                          engine::AssetStore& assets);

    engine::Color color() const { return color_; }
    void setColor(engine::Color color) { color_ = color; }
    /// Pixel rows from the bottom (a texture's order); none for an untextured material.
    const std::shared_ptr<const ui::Picture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<const ui::Picture> texture) { texture_ = std::move(texture); }

    /// 0: a dielectric, whose highlight is white; 1: a metal, whose highlight takes its colour.
    float metallic() const { return metallic_; }
    void setMetallic(float metallic) { metallic_ = metallic; }
    /// 1: fully rough, no highlight (plain diffuse); lower: a smaller, brighter highlight.
    float roughness() const { return roughness_; }
    void setRoughness(float roughness) { roughness_ = roughness; }

    /// The offset of that texture property; (0, 0) when it was never set.
    engine::Vec2 textureOffset(std::string_view property) const;
    void setTextureOffset(std::string_view property, engine::Vec2 offset);
    engine::Vec2 mainTextureOffset() const { return textureOffset(kMainTexture); }
    void setMainTextureOffset(engine::Vec2 offset) { setTextureOffset(kMainTexture, offset); }
    const std::map<std::string, engine::Vec2, std::less<>>& textureOffsets() const {
        return offsets_;
    }

private:
    engine::Color color_;
    float metallic_ = 0.0f;
    float roughness_ = 1.0f;
    std::shared_ptr<const ui::Picture> texture_;
    std::map<std::string, engine::Vec2, std::less<>> offsets_;
};

}  // namespace render
