// Any bytes as a scene file and as a prefab file, read by the scene loader with the game's
// components registered: a build, or a ContentError (AssetError for a missing resource).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "GameSetUp.h"
#include "TemporaryDirectory.h"
#include "engine/Asset.h"
#include "engine/ContentError.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/StateValues.h"

namespace {

/// One engine for the whole run: making it, with every module installed, costs far more than
/// reading one file. The loader under test is new for each input, so no file is remembered.
struct World {
    World() : engine(settings(content.path())) { app::installEverything(engine, values); }

    static engine::EngineSettings settings(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "levels");
        engine::EngineSettings s;
        s.contentDir = dir;
        return s;
    }

    app::TemporaryDirectory content{"scene_fuzzer"};
    engine::Engine engine;
    engine::StateValues values;
};

template <typename Build>
void expectBuildOrContentError(Build build) {
    try {
        build();
    } catch (const engine::ContentError&) {
    } catch (const engine::AssetError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const std::filesystem::path file = world.content.path() / "levels" / "fuzz.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    expectBuildOrContentError([&] {
        engine::SceneLoader loader(world.engine);
        loader.loadScene(file, "fuzz", 0);
    });
    expectBuildOrContentError([&] {
        engine::SceneLoader loader(world.engine);
        loader.buildPrefab("levels/fuzz");
    });
    return 0;
}
