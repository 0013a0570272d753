#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "render/MeshBuilder.h"

namespace render {

class Material;

/// How a model's primitive treats the alpha of its colour and texture.
enum class AlphaMode { Opaque, Mask, Blend };

/// Triangles of one material, in the model's own space (the file's node transforms applied).
struct ModelPrimitive {
    MeshData mesh;
    std::shared_ptr<const Material> material;
    AlphaMode alphaMode = AlphaMode::Opaque;
};

/// A model read from a binary glTF 2.0 file (.glb): every mesh its scene's nodes place,
/// flattened into primitives, each with the material the file gives it (base colour factor and
/// texture, metallic and roughness factors, alpha mode). Texture coordinates count v from the
/// bottom, as the textures' rows do.
///
/// The file is checked before anything is built from it, so that a damaged or hostile file is
/// refused with the reason instead of read out of bounds.
class Model : public engine::Asset {
public:
    static constexpr std::size_t kMaxTriangles = 1'000'000;
    static constexpr int kMaxTextureSide = 4096;
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;

    /// The model in a file; throws engine::AssetError naming the file, with the reason.
    static std::shared_ptr<Model> load(const std::filesystem::path& file);
    /// The model in `bytes` of a .glb file; throws engine::AssetError with the reason.
    static std::shared_ptr<Model> decode(std::span<const std::byte> bytes);

    explicit Model(std::vector<ModelPrimitive> primitives);

    const std::vector<ModelPrimitive>& primitives() const { return primitives_; }
    std::size_t triangleCount() const;

private:
    std::vector<ModelPrimitive> primitives_;
};

}  // namespace render
