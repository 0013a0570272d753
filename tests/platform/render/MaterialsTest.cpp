// Materials: per-renderer copies, texture offsets, and material files.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "RenderFixture.h"
#include "engine/ContentError.h"
#include "engine/Engine.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "ui/Picture.h"

namespace {

using render::Material;
using render::MeshRenderer;
using testing::HasSubstr;

// Checks that a MeshRenderer draws the materials it shares with others until it is asked for its
// own, and that changes to its own reach neither the assets nor other renderers. The fixture loads
// two material assets through the engine, and renderer() puts both on a new object, so pointer
// comparison tells a shared material from a copy. Later tests cover a Material by itself, the
// values read from material files, and the errors thrown for bad files, first by a direct load and
// then through a prefab.
constexpr engine::Color kRed{1, 0, 0, 1};
// This is the colour road.json loads with, so a road material that still reads grey was not
// reached by setColor(kRed).
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

class Materials : public render_testing::RenderFixture {
protected:
    // The base fixture is constructed before these members, so engine_ is ready when the
    // initialisers load from it.
    Materials()
        : road_(engine_.assets().load<Material>("render/road.json")),
          plain_(engine_.assets().load<Material>("render/plain.json")) {}

    // Puts the road in slot 0 and the plain material in slot 1; the tests index the lists by that
    // order.
    MeshRenderer& renderer(const std::string& name) {
        auto& r = object(name).addComponent<MeshRenderer>();
        r.setSharedMaterials({road_, plain_});
        return r;
    }

    // Held as the very pointers the renderers are given, so a test can compare identity as well as
    // values.
    std::shared_ptr<Material> road_;
    std::shared_ptr<Material> plain_;
};

TEST_F(Materials, EachRendererChangesOnlyItsOwnCopies) {
    MeshRenderer& a = renderer("CarA");
    MeshRenderer& b = renderer("CarB");
    MeshRenderer& untouched = renderer("CarC");

    // material() reaches slot 0, yet it gives the renderer copies of both slots, as the checks on
    // own[1] below show.
    a.material()->setColor(kRed);
    // A colour change on one renderer and an offset change on the other let each show that it
    // missed the other's change.
    b.materials()[0]->setMainTextureOffset({0.25f, 0.0f});

    EXPECT_EQ(a.drawnMaterials()[0]->color(), kRed);
    EXPECT_EQ(a.drawnMaterials()[0]->mainTextureOffset(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(b.drawnMaterials()[0]->color(), kGrey);
    EXPECT_EQ(b.drawnMaterials()[0]->mainTextureOffset(), engine::Vec2(0.25f, 0.0f));
    EXPECT_EQ(road_->color(), kGrey) << "the shared asset is untouched";
    EXPECT_EQ(road_->mainTextureOffset(), engine::Vec2(0.0f, 0.0f));
    // Asking for copies leaves the shared list as it was; only what is drawn changes.
    EXPECT_EQ(a.sharedMaterials(), (MeshRenderer::Materials{road_, plain_}));
    EXPECT_EQ(untouched.drawnMaterials(), (MeshRenderer::Materials{road_, plain_}))
        << "a renderer never asked for its copies draws the shared materials";

    // Every material is copied, with its values, sharing the decoded picture.
    const MeshRenderer::Materials& own = a.materials();
    ASSERT_EQ(own.size(), 2u);
    // Slot 1 was never modified, but it must be a different object from the asset all the same.
    EXPECT_NE(own[1], plain_);
    EXPECT_EQ(own[1]->color(), plain_->color());
    // The pointers are compared, so a second decoded picture with equal pixels would fail here.
    EXPECT_EQ(own[0]->texture(), road_->texture());
    EXPECT_EQ(own[0]->path(), "render/road.json");

    // Repeated access returns the same copies.
    EXPECT_EQ(&a.materials(), &own);
    EXPECT_EQ(a.material(), own[0].get());
    EXPECT_EQ(a.materials()[0]->color(), kRed);

    // New shared materials replace the copies.
    a.setSharedMaterials({plain_});
    // The list that own refers to has just been replaced, so own must not be read from here on.
    EXPECT_FALSE(a.hasOwnMaterials());
    EXPECT_EQ(a.drawnMaterials(), MeshRenderer::Materials{plain_});
}

TEST_F(Materials, ACopiedObjectGetsTheSharedMaterialsNotTheRunTimeCopies) {
    MeshRenderer& original = renderer("Car");
    // The red copy has to exist before the object is instantiated, or there would be no run-time
    // change to leave behind.
    original.material()->setColor(kRed);

    auto& copy = *engine_.instantiate(original.object()).getComponent<MeshRenderer>();
    EXPECT_FALSE(copy.hasOwnMaterials());
    EXPECT_EQ(copy.sharedMaterials(), (MeshRenderer::Materials{road_, plain_}));
    // Drawn materials are checked before copy.material() is called below, because that call gives
    // the new renderer its own copies.
    EXPECT_EQ(copy.drawnMaterials()[0], road_);
    // Grey shows that the new copy was made from the road asset and not from the original's red
    // material.
    EXPECT_EQ(copy.material()->color(), kGrey);
    EXPECT_NE(copy.material(), original.material());
    EXPECT_EQ(original.material()->color(), kRed);
}

TEST_F(Materials, TextureOffsetsAreKeptPerProperty) {
    Material m;
    EXPECT_EQ(m.textureOffset("_MainTex"), engine::Vec2(0.0f, 0.0f)) << "never set";
    m.setTextureOffset("_MainTex", {0.5f, 0.25f});
    m.setTextureOffset("_DetailTex", {1.0f, 2.0f});
    // Setting a property again overwrites its entry, which is why two entries are expected below
    // after three calls.
    m.setTextureOffset("_MainTex", {0.75f, 0.25f});
    EXPECT_EQ(m.mainTextureOffset(), engine::Vec2(0.75f, 0.25f));
    EXPECT_EQ(m.textureOffset("_DetailTex"), engine::Vec2(1.0f, 2.0f));
    // Reading a property that was never set yields zero and adds no entry, as the size check that
    // follows confirms.
    EXPECT_EQ(m.textureOffset("_BumpMap"), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(m.textureOffsets().size(), 2u);

    // The copy takes the offsets along, and changing one of them afterwards must not show in m.
    Material copy = m;
    copy.setMainTextureOffset({3.0f, 0.0f});
    EXPECT_EQ(copy.textureOffset("_DetailTex"), engine::Vec2(1.0f, 2.0f));
    EXPECT_EQ(m.mainTextureOffset(), engine::Vec2(0.75f, 0.25f));
}

TEST_F(Materials, MaterialFilesLoadTheirColourTextureAndFinish) {
    EXPECT_EQ(road_->color(), kGrey);
    ASSERT_NE(road_->texture(), nullptr);
    EXPECT_EQ(road_->texture()->width(), 3);
    EXPECT_EQ(road_->texture()->height(), 2);
    // Loading the path again has to return the same pointer the material holds.
    EXPECT_EQ(road_->texture(), engine_.assets().load<ui::Picture>("ui/tiny.png"))
        << "the picture is one shared asset";
    EXPECT_EQ(road_->metallic(), 0.75f);
    EXPECT_EQ(road_->roughness(), 0.25f);
    EXPECT_EQ(plain_->color(), kRed) << "alpha defaults to 1";
    EXPECT_EQ(plain_->texture(), nullptr);
    EXPECT_EQ(plain_->metallic(), 0.0f) << "not metallic unless given";
    EXPECT_EQ(plain_->roughness(), 1.0f) << "fully rough unless given";
}

TEST_F(Materials, BadMaterialFilesAreRefusedWithTheReason) {
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"render/malformed.json", "malformed JSON"},
        {"render/missing_texture.json", "texture 'render/none.png': no file"},
        {"render/texture_not_a_picture.json", "not a PNG or JPEG picture"},
        {"render/two_number_color.json", "\"color\" must be 3 or 4 numbers"},
        {"render/unknown_key.json", "unknown key 'colour'"},
        {"render/roughness_out_of_range.json", "\"roughness\" must be a number from 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            engine_.assets().load<Material>(c.file);
            // A non-fatal failure, so the remaining files are still tried.
            ADD_FAILURE() << "loaded";
        } catch (const engine::AssetError& e) {
            // The message must name the file as well as the reason, so that the file at fault can
            // be found.
            EXPECT_THAT(e.what(), HasSubstr(c.file));
            EXPECT_THAT(e.what(), HasSubstr(c.reason));
        }
    }
}

TEST_F(Materials, ABadMaterialFailsTheLoadNamingTheField) {
    struct Case {
        const char* prefab;
        const char* reason;
    };
    const Case cases[] = {
        {"render/car_with_malformed_material", "malformed JSON"},
        {"render/car_with_bad_material", "no file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        try {
            // The prefab is named without its extension, while the error is expected to give the
            // name with .json added.
            engine_.instantiatePrefab(c.prefab);
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            EXPECT_THAT(e.what(), HasSubstr(std::string(c.prefab) + ".json"));
            EXPECT_THAT(e.what(), HasSubstr("object 'Car/Body'"));
            // The index counts from 0, so this points at the second entry of the list.
            EXPECT_THAT(e.what(), HasSubstr("field 'materials[1]'"));
            EXPECT_THAT(e.what(), HasSubstr(c.reason));
        }
    }
    // Checked after both failed loads: a Car left half built by either of them would be found
    // here.
    EXPECT_TRUE(engine_.findObjects("Car", false).empty()) << "nothing of the file is left";
}

}  // namespace
