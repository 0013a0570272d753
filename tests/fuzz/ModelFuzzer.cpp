// Any bytes as a model file: reading gives triangles whose corners all exist, or a content
// error; never a crash or a read outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/Asset.h"
#include "render/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    try {
        const auto model = render::Model::decode(bytes);
        for (const render::ModelPrimitive& p : model->primitives())
            for (std::uint32_t i : p.mesh.indices)
                if (i >= p.mesh.vertices.size()) std::abort();
    } catch (const engine::AssetError&) {
    }
    return 0;
}
