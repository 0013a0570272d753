/*
 * Connects the render types to an engine: component types go into its registry under string names,
 * file loaders go into its asset store, and the shared camera, drawable and environment services
 * are requested last.
 */
#include "render/RenderModule.h"

#include <typeindex>

#include "engine/Engine.h"
#include "render/Camera.h"
#include "render/Cameras.h"
#include "render/Drawables.h"
#include "render/Environment.h"
#include "render/Environments.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/ModelRenderer.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "ui/Picture.h"
#include "ui/Sprite.h"

namespace render {

void installRender(engine::Engine& engine) {
    engine.registry().add<Camera>("Camera");
    engine.registry().add<MeshRenderer>("MeshRenderer");
    engine.registry().add<ModelRenderer>("ModelRenderer");
    engine.registry().add<SpriteRenderer>("SpriteRenderer");
    engine.registry()
        .add<ParticleSystem>("ParticleSystem")
        .operation("Play", &ParticleSystem::Play)
        .operation("Stop", &ParticleSystem::Stop);
    engine.registry().add<Environment>("Environment");

    engine::AssetStore& assets = engine.assets();
    // Picture and Sprite are added only if no loader exists, so this works whether or not another
    // module came first. Material and Model below have no such check.
    if (!assets.hasLoader(std::type_index(typeid(ui::Picture))))
        assets.addLoader<ui::Picture>(&ui::Picture::load, engine::AssetStore::Kind::Unchanging);
    if (!assets.hasLoader(std::type_index(typeid(ui::Sprite))))
        assets.addLoader<ui::Sprite>(&ui::Sprite::load, engine::AssetStore::Kind::Unchanging);
    // Material::load also needs the asset store, so a lambda supplies it; the reference captured
    // must stay valid as long as the loader is used.
    assets.addLoader<Material>(
        [&assets](const std::filesystem::path& file) { return Material::load(file, assets); });
    assets.addLoader<Model>(&Model::load, engine::AssetStore::Kind::Unchanging);
    engine.service<Cameras>();
    engine.service<Drawables>();
    engine.service<Environments>();
}

}  // namespace render
