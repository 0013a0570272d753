/*
 * Turns the bytes of a binary glTF file into a list of triangle meshes in engine space, each with
 * its material. The container and its JSON are checked first, because the tinygltf reader trusts
 * the lengths they state. The reader then runs and hands its images to decodeImage, which keeps
 * the pictures aside by image index. After that the node tree is flattened into placements, and
 * each primitive of each placed mesh is built with its node's transform baked into the vertices. A
 * broken rule ends the whole load with an AssetError; there is no partly loaded model.
 */
#include "render/Model.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <utility>

#include <tiny_gltf.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>

#include "render/Material.h"
#include "ui/Picture.h"

namespace render {

namespace {

using engine::Vec2;
using engine::Vec3;
using json = nlohmann::json;

constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;
constexpr std::uint32_t kBinChunk = 0x004E4942;
// The file header holds magic, version and total length, four bytes each; a chunk header holds
// length and type. The JSON text therefore starts at byte 12 + 8 = 20.
constexpr std::size_t kGlbHeader = 12;
constexpr std::size_t kChunkHeader = 8;
/// Each triangle brings at most three new corners; more would be memory for nothing drawn.
constexpr std::size_t kMaxVertices = 3 * Model::kMaxTriangles;
/// Decoded textures of one model, together.
constexpr std::size_t kMaxTextureBytes = std::size_t{256} << 20;
/// Deeper node trees are refused: a cycle would otherwise recurse without end.
constexpr int kMaxNodeDepth = 64;

// Being noreturn, it lets a caller use a value straight after its check. The message carries no
// file name; load() puts it in front.
[[noreturn]] void fail(const std::string& why) {
    throw engine::AssetError(why);
}

// Copies the bytes because `at` need not be aligned for a 32-bit read. There is no range check:
// the caller must know that four bytes follow `at`.
std::uint32_t readU32(std::span<const std::byte> bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

/// The JSON chunk's text and the binary chunk's size, after checking the container's lengths.
std::pair<std::string_view, std::uint64_t> readContainer(std::span<const std::byte> bytes) {
    if (bytes.size() < kGlbHeader + kChunkHeader) fail("truncated: too short for a .glb header");
    if (readU32(bytes, 0) != kGlbMagic) fail("not a binary glTF file");
    if (readU32(bytes, 4) != 2) fail("not glTF version 2");
    if (readU32(bytes, 8) != bytes.size()) fail("truncated: the header's length is not the file's");
    const std::uint64_t jsonLength = readU32(bytes, 12);
    if (readU32(bytes, 16) != kJsonChunk) fail("the first chunk is not JSON");
    // Summed in 64 bits, so a length near the 32-bit limit cannot wrap round and pass the next
    // check. A JSON length of 100 gives an end of 120.
    const std::uint64_t jsonEnd = kGlbHeader + kChunkHeader + jsonLength;
    if (jsonEnd > bytes.size()) fail("truncated: the JSON chunk runs past the end");
    // The text is a view into `bytes`, not a copy, so it may be used only while they live.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + 20, jsonLength);
    // A file may end after its JSON. The binary size 0 then makes checkBufferViews refuse a buffer
    // that claims any bytes.
    if (jsonEnd == bytes.size()) return {text, 0};
    if (jsonEnd + kChunkHeader > bytes.size()) fail("truncated: damaged binary chunk header");
    const std::uint64_t binLength = readU32(bytes, jsonEnd);
    if (readU32(bytes, jsonEnd + 4) != kBinChunk) fail("the second chunk is not binary data");
    if (jsonEnd + kChunkHeader + binLength > bytes.size())
        fail("truncated: the binary chunk runs past the end");
    return {text, binLength};
}

// A missing key makes at() throw a json exception, which checkJson turns into an AssetError.
// Negative numbers and fractions are refused, so the range checks can work on unsigned values.
std::uint64_t count(const json& object, const char* key) {
    const json& value = object.at(key);
    if (!value.is_number_unsigned()) fail(std::string("\"") + key + "\" must be a count");
    return value.get<std::uint64_t>();
}

// For optional keys such as byteOffset, where leaving the key out means 0. A key that is present
// must still be a proper count.
std::uint64_t countOr(const json& object, const char* key) {
    return object.contains(key) ? count(object, key) : 0;
}

/// Every buffer is the file's binary chunk and every buffer view lies inside its buffer; the
/// reader hands image views to the decoder unchecked, so this comes before it runs.
void checkBufferViews(const json& root, std::uint64_t binLength) {
    std::vector<std::uint64_t> sizes;
    for (const json& buffer : root.value("buffers", json::array())) {
        if (buffer.contains("uri")) fail("a buffer outside the file is not supported");
        // Each buffer is measured against the same binary chunk, since buffers with a uri were
        // refused just above.
        if (count(buffer, "byteLength") > binLength)
            fail("a buffer is larger than the file's data");
        sizes.push_back(count(buffer, "byteLength"));
    }
    for (const json& view : root.value("bufferViews", json::array())) {
        const std::uint64_t buffer = count(view, "buffer");
        if (buffer >= sizes.size()) fail("a buffer view names a missing buffer");
        const std::uint64_t offset = countOr(view, "byteOffset");
        const std::uint64_t length = count(view, "byteLength");
        // The subtraction runs only once offset is known to fit, and no sum is formed that could
        // wrap. With a buffer of 100 bytes and an offset of 60, a length of 50 is refused because
        // only 40 are left.
        if (offset > sizes[buffer] || length > sizes[buffer] - offset)
            fail("a buffer view overruns its buffer");
    }
    for (const json& image : root.value("images", json::array()))
        if (!image.contains("bufferView")) fail("an image outside the file is not supported");
}

void checkJson(std::string_view text, std::uint64_t binLength) {
    // Both the parser and the lookups throw json exceptions, for bad text, missing keys or values
    // of the wrong type. Catching them here means callers of decode() meet one error type for all
    // of these.
    try {
        const json root = json::parse(text);
        if (!root.is_object()) fail("the JSON chunk is not an object");
        checkBufferViews(root, binLength);
    } catch (const json::exception& e) {
        fail(std::string("malformed glTF JSON: ") + e.what());
    }
}

/// Pictures decoded while the reader runs, by image index.
struct Pictures {
    std::map<int, std::shared_ptr<const ui::Picture>> byImage;
    std::size_t bytes = 0;
};

// The reader calls this for an image with its encoded bytes, and `user` is the Pictures given to
// SetImageLoader. The picture is measured and held against the limits before it is decoded, so an
// oversized one costs no pixel memory. Returning false with a reason in `err` makes the reader
// fail.
bool decodeImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* data, int size, void* user) {
    auto& pictures = *static_cast<Pictures*>(user);
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data),
                                           static_cast<std::size_t>(size));
    std::string why;
    const std::optional<ui::Picture::Size> measured = ui::Picture::measure(bytes, &why);
    if (measured && std::max(measured->width, measured->height) > Model::kMaxTextureSide)
        why = "larger than " + std::to_string(Model::kMaxTextureSide) + " pixels a side";
    // The total covers the pictures accepted so far: with 200 MiB held, one of 80 MiB would make
    // 280 and is refused at the 256 MiB limit.
    if (measured && pictures.bytes + measured->bytes() > kMaxTextureBytes)
        why = "the textures together are too large";
    std::shared_ptr<ui::Picture> picture;
    if (why.empty()) picture = ui::Picture::decode(bytes, &why, Model::kMaxTextureSide);
    if (!picture) {
        *err += "image " + std::to_string(index) + ": " + why;
        return false;
    }
    // Only the dimensions go back to the reader's image. The pixels stay in `pictures`, where
    // baseTexture finds them under the same index.
    image->width = picture->width();
    image->height = picture->height();
    image->component = 4;
    pictures.bytes += measured->bytes();
    pictures.byImage[index] = std::move(picture);
    return true;
}

tinygltf::Model readGltf(std::span<const std::byte> bytes, Pictures& pictures) {
    tinygltf::TinyGLTF reader;
    // The loader must be set before the load call, which runs it. Pictures is passed by address
    // and is filled by the time this function returns.
    reader.SetImageLoader(&decodeImage, &pictures);
    tinygltf::Model model;
    std::string err;
    std::string warn;
    // The cast of the size loses nothing: readContainer has already matched it to a 32-bit length
    // in the header.
    const bool ok = reader.LoadBinaryFromMemory(
        &model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
        static_cast<unsigned int>(bytes.size()));
    if (!ok) fail(err.empty() ? "not a readable glTF file" : err);
    return model;
}

// Bytes of one component, or 0 for a type not handled here, such as the signed ones. elements()
// turns the 0 into an error.
int componentBytes(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

/// An accessor's elements, checked to lie inside their buffer view and buffer.
struct Elements {
    // Points into the tinygltf model's buffer data, so an Elements must not outlive that model.
    const unsigned char* first = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;

    // Unchecked: i must be below count. With a stride of 16, element 3 starts 48 bytes after the
    // first.
    const unsigned char* at(std::size_t i) const { return first + i * stride; }
};

// Follows the accessor to its buffer view and on to the buffer, checking each index before using
// it. After that, at(i) stays inside the data for every i below count. `what` names the user of
// the accessor in error messages.
Elements elements(const tinygltf::Model& model, int index, int type, const std::string& what) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size())
        fail(what + ": missing accessor");
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
    const std::string where = what + " (accessor " + std::to_string(index) + ")";
    if (accessor.sparse.isSparse) fail(where + ": sparse accessors are not supported");
    if (accessor.type != type) fail(where + ": wrong element type");
    const int component = componentBytes(accessor.componentType);
    if (component == 0) fail(where + ": unsupported component type");
    if (accessor.bufferView < 0 ||
        static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size())
        fail(where + ": no buffer view");
    const tinygltf::BufferView& view =
        model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
        fail(where + ": no buffer");
    const std::vector<unsigned char>& data =
        model.buffers[static_cast<std::size_t>(view.buffer)].data;
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
        fail(where + ": its buffer view overruns the buffer");
    const std::size_t elementBytes = static_cast<std::size_t>(component) *
                                     static_cast<std::size_t>(tinygltf::GetNumComponentsInType(
                                         static_cast<std::uint32_t>(type)));
    // A stride of 0 means the elements are packed: three floats then follow each other every 12
    // bytes. A stride given in the file may leave gaps for interleaved attributes.
    const std::size_t stride = view.byteStride == 0 ? elementBytes : view.byteStride;
    if (stride < elementBytes) fail(where + ": elements overlap");
    const std::size_t available = view.byteLength;
    // The last element needs only its own bytes, not a full stride. In a view of 44 bytes, 12-byte
    // elements at stride 16 give (44 - 12) / 16 = 2, so a count of 3 fits and 4 does not. Dividing
    // instead of multiplying keeps a huge count from overflowing.
    const bool fits =
        accessor.count == 0 ||
        (accessor.byteOffset <= available && elementBytes <= available - accessor.byteOffset &&
         accessor.count - 1 <= (available - accessor.byteOffset - elementBytes) / stride);
    if (!fits) fail(where + ": overruns its buffer");
    return {data.data() + view.byteOffset + accessor.byteOffset, stride, accessor.count,
            accessor.componentType};
}

// readFloats copies raw bytes as floats, so attributes stored as integers, which would need
// converting, are refused here.
Elements floats(const tinygltf::Model& model, int index, int type, const std::string& what) {
    Elements e = elements(model, index, type, what);
    if (e.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) fail(what + ": must be floats");
    return e;
}

// N must not exceed the components of the accessor's type, which elements() has checked. The copy
// copes with data that is not aligned for floats.
template <int N>
glm::vec<N, float> readFloats(const Elements& e, std::size_t i) {
    glm::vec<N, float> v;
    std::memcpy(glm::value_ptr(v), e.at(i), sizeof v);
    return v;
}

// Widens an index of 1, 2 or 4 bytes to 32 bits. The default case takes the value as an unsigned
// int, so readMesh must refuse float accessors before calling this.
std::uint32_t readIndex(const Elements& e, std::size_t i) {
    const unsigned char* p = e.at(i);
    switch (e.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return p[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default: {
            std::uint32_t v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
    }
}

// A full matrix wins over the separate parts. Otherwise the product is translation * rotation *
// scale, so scale acts on a point first: with scale 2 and translation 5 along x, a point at x = 1
// lands at 7. A part the file leaves out counts as identity.
glm::mat4 nodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        // glTF and glm both store matrices column by column, so the sixteen doubles can be copied
        // as they are and then narrowed to float.
        glm::dmat4 m;
        std::memcpy(glm::value_ptr(m), node.matrix.data(), sizeof m);
        return glm::mat4(m);
    }
    glm::mat4 m(1.0f);
    if (node.translation.size() == 3)
        m = glm::translate(m, Vec3(node.translation[0], node.translation[1], node.translation[2]));
    // glTF stores a quaternion as x, y, z, w while this constructor takes w first, hence index 3
    // in front.
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(
            glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3)
        m = glm::scale(m, Vec3(node.scale[0], node.scale[1], node.scale[2]));
    return m;
}

/// A mesh placed by a node, with the node's transform from the file's space.
struct Placement {
    int mesh;
    glm::mat4 transform;
};

/// The triangles of each mesh, as its primitives' accessors claim them (checked when built).
std::vector<std::size_t> claimedTriangles(const tinygltf::Model& model) {
    // A bad accessor index counts as 0 triangles here; readMesh reports it if the mesh is built.
    const auto countOf = [&](int accessor) -> std::size_t {
        if (accessor < 0 || static_cast<std::size_t>(accessor) >= model.accessors.size()) return 0;
        return model.accessors[static_cast<std::size_t>(accessor)].count;
    };
    std::vector<std::size_t> out;
    for (const tinygltf::Mesh& mesh : model.meshes) {
        std::size_t triangles = 0;
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            auto it = primitive.attributes.find("POSITION");
            // With indices, their count gives the corners; without them, each position is one
            // corner.
            const int corners = primitive.indices >= 0             ? primitive.indices
                                : it != primitive.attributes.end() ? it->second
                                                                   : -1;
            // A claim over the limit counts as the limit plus one. That is still enough for
            // Placer::add to refuse it, and it keeps the sum from wrapping.
            triangles += std::min(countOf(corners) / 3, Model::kMaxTriangles + 1);
        }
        out.push_back(triangles);
    }
    return out;
}

/// Walks the node tree, counting the triangles placed so that a file placing too many is
/// refused before any is built.
struct Placer {
    const tinygltf::Model& model;
    std::vector<std::size_t> triangles;
    std::vector<Placement> out;
    // Counts placements, not meshes: a mesh of 1000 triangles used by five nodes adds 5000,
    // because each use is built separately.
    std::size_t placed = 0;

    // Places the node's own mesh, then its children, each with the parent's transform multiplied
    // on the left. Roots start at depth 0, so depth 64 is still accepted and 65 is refused.
    void place(int index, const glm::mat4& parent, int depth) {
        if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size())
            fail("a node names a missing node");
        if (depth > kMaxNodeDepth) fail("the node tree is too deep or has a cycle");
        const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(index)];
        const glm::mat4 transform = parent * nodeMatrix(node);
        if (node.mesh >= 0) add(node.mesh, transform);
        for (int child : node.children) place(child, transform, depth + 1);
    }

    // Also called without a node when the file has no scenes. The total is checked before the
    // placement is stored, so the list stays within the limit's count of triangles.
    void add(int mesh, const glm::mat4& transform) {
        if (static_cast<std::size_t>(mesh) >= model.meshes.size())
            fail("a node names a missing mesh");
        placed += triangles[static_cast<std::size_t>(mesh)];
        if (placed > Model::kMaxTriangles)
            fail("more than " + std::to_string(Model::kMaxTriangles) + " triangles");
        out.push_back({mesh, transform});
    }
};

std::vector<Placement> placements(const tinygltf::Model& model) {
    // The initialisers follow the field order of Placer: model, triangles per mesh, placements,
    // running total.
    Placer placer{model, claimedTriangles(model), {}, 0};
    if (model.scenes.empty()) {
        // No scene: every mesh once, where it stands.
        for (std::size_t i = 0; i < model.meshes.size(); ++i)
            placer.add(static_cast<int>(i), glm::mat4(1.0f));
        return std::move(placer.out);
    }
    // Without a default scene the first one is used. Nodes that this scene does not reach are not
    // placed.
    const std::size_t scene =
        model.defaultScene >= 0 ? static_cast<std::size_t>(model.defaultScene) : 0;
    if (scene >= model.scenes.size()) fail("the default scene is missing");
    for (int node : model.scenes[scene].nodes) placer.place(node, glm::mat4(1.0f), 0);
    return std::move(placer.out);
}

// Goes from texture to image index to decoded picture. No texture gives null, which is a valid
// result; a broken link fails. Materials that use the same image share one picture.
std::shared_ptr<const ui::Picture> baseTexture(const tinygltf::Model& model, int texture,
                                               const Pictures& pictures) {
    if (texture < 0) return nullptr;
    if (static_cast<std::size_t>(texture) >= model.textures.size())
        fail("a material names a missing texture");
    const int source = model.textures[static_cast<std::size_t>(texture)].source;
    auto it = pictures.byImage.find(source);
    if (it == pictures.byImage.end()) fail("a texture names a missing image");
    return it->second;
}

// A primitive without a material gets a default one, drawn opaque. The alpha mode is returned
// beside the material, since ModelPrimitive holds it as a field of its own.
std::pair<std::shared_ptr<const Material>, AlphaMode> readMaterial(const tinygltf::Model& model,
                                                                   int index,
                                                                   const Pictures& pictures) {
    if (index < 0) return {std::make_shared<Material>(), AlphaMode::Opaque};
    if (static_cast<std::size_t>(index) >= model.materials.size())
        fail("a primitive names a missing material");
    const tinygltf::Material& from = model.materials[static_cast<std::size_t>(index)];
    const tinygltf::PbrMetallicRoughness& pbr = from.pbrMetallicRoughness;
    const AlphaMode mode = from.alphaMode == "BLEND"  ? AlphaMode::Blend
                           : from.alphaMode == "MASK" ? AlphaMode::Mask
                                                      : AlphaMode::Opaque;
    auto material = std::make_shared<Material>();
    const std::vector<double>& c = pbr.baseColorFactor;
    if (c.size() != 4) fail("a material's base colour must be 4 numbers");
    // glTF ignores alpha in an opaque material, so a stored 0.3 becomes 1 there; Mask and Blend
    // keep it.
    const float alpha = mode == AlphaMode::Opaque ? 1.0f : static_cast<float>(c[3]);
    material->setColor(
        {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), alpha});
    material->setTexture(baseTexture(model, pbr.baseColorTexture.index, pictures));
    material->setMetallic(static_cast<float>(pbr.metallicFactor));
    material->setRoughness(static_cast<float>(pbr.roughnessFactor));
    return {std::move(material), mode};
}

/// Corner normals from the triangles around them, for a file that gives none. In the engine's
/// space a front face's corners turn so that (b - a) x (c - a) points inwards.
void computeNormals(MeshData& mesh) {
    // Clears whatever readMesh left in the normals, because the loop below adds to them.
    for (MeshVertex& v : mesh.vertices) v.normal = Vec3(0.0f);
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        MeshVertex& a = mesh.vertices[mesh.indices[i]];
        MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        // The operands are swapped so that the result points outwards: with a at the origin, b on
        // +x and c on +z it gives +y. It is left unnormalised; its length grows with the
        // triangle's area, so large triangles weigh more at a shared corner.
        const Vec3 n = glm::cross(c.position - a.position, b.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (MeshVertex& v : mesh.vertices) {
        const float length = glm::length(v.normal);
        // A vertex with no triangle, or only flat ones, has a sum near zero. It gets +y, as
        // dividing would give infinities or NaN.
        v.normal = length > 1e-12f ? v.normal / length : Vec3(0.0f, 1.0f, 0.0f);
    }
}

/// glTF's space is right-handed and the engine's left-handed, both with +y up and the front
/// at +z: mirroring x turns one into the other, and keeps the triangles' on-screen winding.
constexpr Vec3 kToEngine{-1.0f, 1.0f, 1.0f};

MeshData readMesh(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                  const glm::mat4& transform, const std::string& what) {
    const auto attribute = [&](const char* name) {
        auto it = primitive.attributes.find(name);
        return it == primitive.attributes.end() ? -1 : it->second;
    };
    if (attribute("POSITION") < 0) fail(what + ": no positions");
    const Elements positions =
        floats(model, attribute("POSITION"), TINYGLTF_TYPE_VEC3, what + " positions");
    // Checked before the vertex array is sized, so a huge claimed count does not turn into a huge
    // allocation.
    if (positions.count > kMaxVertices) fail(what + ": too many vertices");
    const bool hasNormals = attribute("NORMAL") >= 0;
    const bool hasUvs = attribute("TEXCOORD_0") >= 0;
    Elements normals;
    Elements uvs;
    if (hasNormals)
        normals = floats(model, attribute("NORMAL"), TINYGLTF_TYPE_VEC3, what + " normals");
    if (hasUvs) uvs = floats(model, attribute("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, what + " uvs");
    // One index i reads all the attributes of a vertex, so normals and uvs must be as many as the
    // positions.
    if ((hasNormals && normals.count != positions.count) ||
        (hasUvs && uvs.count != positions.count))
        fail(what + ": attributes of different lengths");

    const glm::mat3 linear(transform);
    // The inverse transpose keeps normals perpendicular under uneven scale. With scale (2, 1, 1),
    // normal (1, 1, 0) becomes (0.5, 1, 0) and the tangent (1, -1, 0) becomes (2, -1, 0); their
    // dot product is still 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    MeshData mesh;
    mesh.vertices.resize(positions.count);
    for (std::size_t i = 0; i < positions.count; ++i) {
        MeshVertex& v = mesh.vertices[i];
        // The node's transform works in glTF's axes, so it must come before the mirroring of x.
        v.position = Vec3(transform * glm::vec4(readFloats<3>(positions, i), 1.0f)) * kToEngine;
        if (hasNormals) v.normal = normalMatrix * readFloats<3>(normals, i) * kToEngine;
        const float length = glm::length(v.normal);
        v.normal = length > 1e-12f ? v.normal / length : Vec3(0.0f, 1.0f, 0.0f);
        if (hasUvs) {
            const Vec2 uv = readFloats<2>(uvs, i);
            // glTF counts v from the picture's top edge; this counts it from the bottom, so 0.25
            // becomes 0.75.
            v.uv = {uv.x, 1.0f - uv.y};
        }
    }

    if (primitive.indices >= 0) {
        const Elements indices =
            elements(model, primitive.indices, TINYGLTF_TYPE_SCALAR, what + " indices");
        if (indices.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) fail(what + ": float indices");
        mesh.indices.resize(indices.count);
        for (std::size_t i = 0; i < indices.count; ++i) {
            mesh.indices[i] = readIndex(indices, i);
            // An index equal to the count is already out of range. computeNormals relies on this
            // check when it looks vertices up.
            if (mesh.indices[i] >= positions.count) fail(what + ": index out of range");
        }
    } else {
        // Without indices, the vertices in file order are the corners: 0, 1, 2 make the first
        // triangle.
        mesh.indices.resize(positions.count);
        for (std::size_t i = 0; i < positions.count; ++i)
            mesh.indices[i] = static_cast<std::uint32_t>(i);
    }
    // Must come before the swap below, which reads i + 2 without a check of its own.
    if (mesh.indices.size() % 3 != 0) fail(what + ": not whole triangles");
    // A mirroring node turns its triangles inside out; put them back.
    if (glm::determinant(linear) < 0.0f)
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    // Must follow the swap, since the winding decides which way a computed normal points.
    if (!hasNormals) computeNormals(mesh);
    return mesh;
}

std::vector<ModelPrimitive> build(const tinygltf::Model& model, const Pictures& pictures) {
    if (model.meshes.empty()) fail("no meshes");
    const std::vector<Placement> placed = placements(model);
    std::vector<ModelPrimitive> out;
    // Runs over all primitives, because each may pass its own limit in readMesh while together
    // they are too many.
    std::size_t vertices = 0;
    for (const Placement& p : placed) {
        const tinygltf::Mesh& mesh = model.meshes[static_cast<std::size_t>(p.mesh)];
        for (std::size_t i = 0; i < mesh.primitives.size(); ++i) {
            const tinygltf::Primitive& primitive = mesh.primitives[i];
            const std::string what =
                "mesh " + std::to_string(p.mesh) + " primitive " + std::to_string(i);
            // A mode of -1 means the reader found none set; glTF's default is triangles.
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1)
                fail(what + ": only triangles are supported");
            ModelPrimitive built;
            built.mesh = readMesh(model, primitive, p.transform, what);
            vertices += built.mesh.vertices.size();
            if (vertices > kMaxVertices) fail("too many vertices");
            std::tie(built.material, built.alphaMode) =
                readMaterial(model, primitive.material, pictures);
            out.push_back(std::move(built));
        }
    }
    // Reached when the file has meshes but its scene places none, or the placed ones have no
    // primitives.
    if (out.empty()) fail("no meshes");
    return out;
}

}  // namespace

Model::Model(std::vector<ModelPrimitive> primitives) : primitives_(std::move(primitives)) {}

// The steps depend on their order: both checks come before the reader, and `pictures` is filled by
// it before build() looks textures up. The result keeps its own vertices and shares the pictures,
// so it needs neither `bytes` nor the tinygltf model afterwards.
std::shared_ptr<Model> Model::decode(std::span<const std::byte> bytes) {
    const auto [text, binLength] = readContainer(bytes);
    checkJson(text, binLength);
    Pictures pictures;
    const tinygltf::Model model = readGltf(bytes, pictures);
    return std::make_shared<Model>(build(model, pictures));
}

std::shared_ptr<Model> Model::load(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) throw engine::AssetError("cannot read " + name + ": " + error.message());
    // Checked before the buffer is allocated. The error_code form of file_size reports a missing
    // file without throwing its own exception type.
    if (size > kMaxFileBytes) throw engine::AssetError(name + ": file too large");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    // Reading fewer bytes than were measured also fails, as does a file that would not open. An
    // empty file passes here and is refused by decode() as too short.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        throw engine::AssetError("cannot read " + name);
    try {
        return decode(bytes);
    } catch (const engine::AssetError& e) {
        throw engine::AssetError(name + ": " + e.what());
    }
}

// Counts triangles as placed, so a mesh used by two nodes counts twice. Each index list is a
// multiple of three, as readMesh requires.
std::size_t Model::triangleCount() const {
    std::size_t triangles = 0;
    for (const ModelPrimitive& p : primitives_) triangles += p.mesh.indices.size() / 3;
    return triangles;
}

}  // namespace render
