// Models from binary glTF files made in the test: what a good file gives (primitives in the
// engine's axes, node transforms baked, materials and textures), and the damaged or hostile
// files refused with the reason, naming the file.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "engine/Asset.h"
#include "render/Material.h"
#include "render/Model.h"
#include "support/PictureBytes.h"
#include "support/TemporaryDirectory.h"
#include "ui/Picture.h"

namespace {

using json = nlohmann::json;
using render::Model;
using testing::HasSubstr;
using testing_support::Bytes;

// Builds small .glb files in memory, writes them to a temporary directory and loads them from
// there. Glb holds a valid JSON document and its binary data as separate parts, so a test can
// damage either one before bytes() packs them into a file. The good file is checked value by
// value; the damaged ones must each throw an AssetError with the file's name and the expected
// reason. Later code relies on the layout set in the Glb constructor, since the cases address
// buffer views, accessors and nodes by position.
void put(Bytes& out, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::byte*>(data);
    out.insert(out.end(), p, p + size);
}

// Appends the value in the host's byte order; glTF is little-endian, so the files come out right
// on a little-endian host.
void putU32(Bytes& out, std::uint32_t v) {
    put(out, &v, sizeof v);
}

// Fills up to the next multiple of four, the alignment glTF asks of chunks; a size that is already
// a multiple gains nothing.
void pad(Bytes& out, std::byte filler) {
    while (out.size() % 4 != 0) out.push_back(filler);
}

/// A one-triangle model with a textured material: the document and its binary chunk, for each
/// case to damage before it is packed into a .glb.
struct Glb {
    json document;
    Bytes binary;

    Glb() {
        // One corner at the origin and one on each of x and y, so scaling, moving and mirroring
        // can be told apart in the result.
        const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        const float uvs[] = {0, 0, 1, 0, 0, 1};
        const std::uint16_t indices[] = {0, 1, 2};
        put(binary, positions, sizeof positions);
        put(binary, normals, sizeof normals);
        put(binary, uvs, sizeof uvs);
        put(binary, indices, sizeof indices);
        // The arrays take 36 + 36 + 24 + 6 = 102 bytes, so two zeros are added and the picture
        // starts at 104.
        pad(binary, std::byte{0});
        const Bytes png = testing_support::pngOf(testing_support::filled(2, 2, 255, 0, 0));
        // Taken after the padding and before the insertion, so it is the offset of the picture's
        // first byte.
        const std::size_t pngAt = binary.size();
        binary.insert(binary.end(), png.begin(), png.end());
        pad(binary, std::byte{0});
        // The byte offsets 0, 36, 72 and 96 follow the order of the put calls above, and must
        // change with them. Node 0 moves its child, node 1, which scales and holds the mesh, so a
        // loader has to combine both transforms. The picture's view has the PNG's exact length,
        // while the buffer's length includes the padding.
        document = {
            {"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0}}}}},
            {"nodes",
             {{{"children", {1}}, {"translation", {0, 0, 5}}},
              {{"mesh", 0}, {"scale", {2, 2, 2}}}}},
            {"meshes",
             {{{"primitives",
                {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}},
                  {"indices", 3},
                  {"material", 0}}}}}}},
            {"materials",
             {{{"pbrMetallicRoughness",
                {{"baseColorFactor", {0.5, 0.25, 1.0, 0.5}},
                 {"baseColorTexture", {{"index", 0}}},
                 {"metallicFactor", 0.3},
                 {"roughnessFactor", 0.35}}}}}},
            {"textures", {{{"source", 0}}}},
            {"images", {{{"bufferView", 4}, {"mimeType", "image/png"}}}},
            {"accessors",
             {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
              {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
              {{"bufferView", 2}, {"componentType", 5126}, {"count", 3}, {"type", "VEC2"}},
              {{"bufferView", 3}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
            {"bufferViews",
             {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
              {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}},
              {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 24}},
              {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", 6}},
              {{"buffer", 0}, {"byteOffset", pngAt}, {"byteLength", png.size()}}}},
            {"buffers", {{{"byteLength", binary.size()}}}},
        };
    }

    // Lengths are worked out from the parts as they are now, so a case that changes the document
    // or the binary data still gets a consistent container.
    Bytes bytes() const {
        std::string text = document.dump();
        while (text.size() % 4 != 0) text.push_back(' ');
        Bytes out;
        putU32(out, 0x46546C67);
        putU32(out, 2);
        // The total counts the 12 bytes of the three header values, 8 bytes of length and type
        // before each chunk, and both chunks.
        putU32(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + binary.size()));
        // The size is read after the text was padded with spaces, so the stated length covers
        // them.
        putU32(out, static_cast<std::uint32_t>(text.size()));
        putU32(out, 0x4E4F534A);
        put(out, text.data(), text.size());
        // Nothing is padded here: whoever appends to binary has to pad it first.
        putU32(out, static_cast<std::uint32_t>(binary.size()));
        putU32(out, 0x004E4942);
        out.insert(out.end(), binary.begin(), binary.end());
        return out;
    }
};

class Models : public testing_support::TemporaryDirectory, public testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path file = dir_ / name;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the path is returned. Binary mode keeps the bytes from being altered as line
        // ends.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file;
    }
};

TEST_F(Models, AGoodFileGivesItsTrianglesInTheEnginesAxesWithTheirMaterial) {
    const auto model = Model::load(write("good.glb", Glb().bytes()));
    ASSERT_EQ(model->primitives().size(), 1u);
    const render::ModelPrimitive& p = model->primitives()[0];
    EXPECT_EQ(model->triangleCount(), 1u);
    ASSERT_EQ(p.mesh.vertices.size(), 3u);
    // Scaled by the child node, moved by its parent, and x mirrored into the left-handed axes.
    EXPECT_EQ(p.mesh.vertices[1].position, engine::Vec3(-2, 0, 5));
    // (0, 1, 0) is doubled to (0, 2, 0), then moved to (0, 2, 5); mirroring leaves its zero x
    // alone. The vertex before it goes from (1, 0, 0) to (2, 0, 5) and then to (-2, 0, 5).
    EXPECT_EQ(p.mesh.vertices[2].position, engine::Vec3(0, 2, 5));
    // The normal keeps length 1 although the node scales by 2.
    EXPECT_EQ(p.mesh.vertices[0].normal, engine::Vec3(0, 0, 1));
    // The file gives v = 1 for this vertex, which becomes 1 - 1 = 0.
    EXPECT_EQ(p.mesh.vertices[2].uv, engine::Vec2(0, 0)) << "v counts from the bottom";
    // The index order stays as in the file. Mirroring x already turns the edges' cross product
    // against the normal, which is how front faces run in the left-handed axes.
    EXPECT_EQ(p.mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));

    EXPECT_EQ(p.alphaMode, render::AlphaMode::Opaque);
    EXPECT_EQ(p.material->color(), (engine::Color{0.5f, 0.25f, 1.0f, 1.0f}))
        << "an opaque material ignores its alpha";
    EXPECT_FLOAT_EQ(p.material->metallic(), 0.3f);
    EXPECT_FLOAT_EQ(p.material->roughness(), 0.35f);
    ASSERT_NE(p.material->texture(), nullptr);
    EXPECT_EQ(p.material->texture()->width(), 2);
    EXPECT_EQ(p.material->texture()->pixels()[0], 255);
}

TEST_F(Models, BadFilesAreRefusedWithTheReasonNamingTheFile) {
    struct Case {
        const char* name;
        // A function and not the bytes, so each file is built when its turn comes.
        std::function<Bytes()> bytes;
        const char* reason;
    };
    // Wraps a change into a function that applies it to a fresh Glb, so no damage carries over
    // between cases. The change is captured by value because the returned function outlives this
    // call.
    const auto damaged = [](std::function<void(Glb&)> change) {
        return [change] {
            Glb glb;
            change(glb);
            return glb.bytes();
        };
    };
    const Case cases[] = {
        {"truncated",
         [] {
             Bytes b = Glb().bytes();
             // The header still states the full length, so the file is 10 bytes shorter than it
             // claims.
             b.resize(b.size() - 10);
             return b;
         },
         "truncated"},
        {"not_gltf", [] { return testing_support::pngOf(testing_support::filled(2, 2, 0, 0, 0)); },
         "not a binary glTF file"},
        {"empty", [] { return Bytes{}; }, "truncated"},
        {"bad_json", damaged([](Glb& g) { g.document = "not an object"; }), "not an object"},
        {"no_meshes", damaged([](Glb& g) {
             g.document.erase("meshes");
             // The node's reference goes too, so that the lack of meshes is the fault reported and
             // not a reference to a missing one.
             g.document["nodes"][1].erase("mesh");
         }),
         "no meshes"},
        {"index_out_of_range", damaged([](Glb& g) {
             // The model has three vertices, so 3 is the first index past the end.
             const std::uint16_t bad = 3;
             // The indices start at byte 96 and take two bytes each, so 4 bytes further on is the
             // third one.
             std::memcpy(g.binary.data() + 96 + 4, &bad, sizeof bad);
         }),
         "index out of range"},
        {"accessor_overruns_its_view",
         damaged([](Glb& g) { g.document["accessors"][0]["count"] = 4; }), "overruns its buffer"},
        {"huge_accessor_count",
         damaged([](Glb& g) { g.document["accessors"][0]["count"] = 0x7fffffffffffffffLL; }),
         "overruns"},
        {"view_overruns_its_buffer",
         damaged([](Glb& g) { g.document["bufferViews"][4]["byteLength"] = 1 << 20; }),
         "a buffer view overruns its buffer"},
        {"buffer_outside_the_file",
         damaged([](Glb& g) { g.document["buffers"][0]["uri"] = "/etc/passwd"; }),
         "a buffer outside the file"},
        {"too_many_triangles", damaged([](Glb& g) {
             // The same mesh placed by more nodes than the limit allows, counted before any
             // triangle is built.
             json& nodes = g.document["nodes"][0]["children"];
             // With the child already there, the mesh is placed 1,000,001 times at one triangle
             // each, one above the limit.
             for (int i = 0; i < 1'000'000; ++i) nodes.push_back(1);
         }),
         "more than 1000000 triangles"},
        {"texture_too_large", damaged([](Glb& g) {
             // One pixel over the limit in width, and a single row to keep the picture small.
             const Bytes png = testing_support::pngOf(testing_support::filled(4097, 1, 0, 0, 0));
             const std::size_t at = g.binary.size();
             g.binary.insert(g.binary.end(), png.begin(), png.end());
             pad(g.binary, std::byte{0});
             // The new picture is added at the end and view 4 is pointed at it, so the offsets of
             // the other views still hold.
             g.document["bufferViews"][4] = {
                 {"buffer", 0}, {"byteOffset", at}, {"byteLength", png.size()}};
             // Without the new length the view would overrun its buffer, and the load would fail
             // for that reason instead.
             g.document["buffers"][0]["byteLength"] = g.binary.size();
         }),
         "larger than 4096 pixels a side"},
        {"texture_not_a_picture",
         damaged([](Glb& g) { g.document["bufferViews"][4]["byteLength"] = 8; }), "image 0"},
        {"node_cycle", damaged([](Glb& g) { g.document["nodes"][1]["children"] = {0}; }), "cycle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".glb";
        try {
            Model::load(write(name, c.bytes()));
            ADD_FAILURE() << "loaded";
        } catch (const engine::AssetError& e) {
            // The file is named after its case, so this also ties the message to the file just
            // written.
            EXPECT_THAT(e.what(), HasSubstr(name));
            EXPECT_THAT(e.what(), HasSubstr(c.reason));
        }
    }
}

TEST_F(Models, AMissingFileIsRefusedNamingIt) {
    EXPECT_THROW(
        {
            try {
                Model::load(dir_ / "none.glb");
            } catch (const engine::AssetError& e) {
                EXPECT_THAT(e.what(), HasSubstr("none.glb"));
                // EXPECT_THROW checks the type alone, so the message is examined in the inner
                // catch and the exception passed on.
                throw;
            }
        },
        engine::AssetError);
}

}  // namespace
