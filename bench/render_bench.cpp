// Drawing the level scene with the game's own content at 1280 x 720 in an offscreen OpenGL
// context: a frame of a level as the window build draws it (sky, every shown mesh with its
// materials, the models and their flat shadows, sprites, and the level's own UI gathered from
// its scene each frame as the window gathers it: pause and settings, the level and time panels,
// the pedals and arrows, their texts), on level 12 and on the level with the most drawn objects
// (180); beside a bare OpenGL loop drawing level 12's meshes from the same vertex arrays with the
// same shading (the same shaders: textures, fog, sky, the cars' shadows) in the fewest calls and
// no walk over the engine, so the ratio shows what the renderer adds; the world alone, without
// the UI, for the ratio over the same meshes; and what the UI adds to a frame, from frames with
// and without it taken in turns.
//
// The frames repeat one moment of the level, so the texts are those already rendered; the
// window renders the clock's text anew once a second.
//
// Target: a frame <= 16.7 ms (60 fps) under Mesa llvmpipe on 2 cores. Run with
// SDL_VIDEODRIVER=offscreen (and taskset -c 0,1 for 2 cores); each frame ends in glFinish so
// the software rasteriser's work is counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <time.h>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "AutopilotAtTheWheel.h"
#include "FrameReport.h"
#include "GameSetUp.h"
#include "PhysicsGround.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "render/Cameras.h"
#include "render/Drawables.h"
#include "render/Environment.h"
#include "render/Environments.h"
#include "render/GlMeshes.h"
#include "render/GlModels.h"
#include "render/GlProgram.h"
#include "render/GlRenderer.h"
#include "render/GlShaders.h"
#include "render/GlShadows.h"
#include "render/GlSky.h"
#include "render/GlTextures.h"
#include "render/GlWindow.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/ModelRenderer.h"
#include "ui/UiDrawList.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
/// The level the bare loop is compared on; the renderer's frames are also timed on the level
/// with the most drawn objects.
constexpr int kLevel = 12;
constexpr int kBusiestLevel = 180;
/// Into the level past its intro, the car driving.
constexpr int kFramesBeforeDrawing = 600;

using Clock = std::chrono::steady_clock;

/// The level scene driven by the autopilot, and a hidden window to draw it in.
struct DrawnLevel {
    explicit DrawnLevel(int levelNumber)
        : window({"render bench", kWidth, kHeight, true}), engine(settings()), renderer(engine) {
        engine.log().setEchoToStderr(false);
        app::installEverything(engine, values);
        renderer.setGroundProbe(app::PhysicsGround(engine));
        engine.setScreenSize(kWidth, kHeight);
        game::lvlSelection::lvnum = levelNumber;
        game::lvlSelection::carNum = 1;
        engine.startScene(game::MenuLoading::IngameScene);
        const app::AutopilotAtTheWheel driver(engine);
        for (int i = 0; i < kFramesBeforeDrawing; ++i) engine.runFrame(kFrame);
    }
    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.contentDir = STUNTCAR_CONTENT_DIR;
        return s;
    }

    render::GlWindow window;
    engine::StateValues values;
    engine::Engine engine;
    render::GlRenderer renderer;
    ui::UiDrawList ui;
};

double processorTime() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void report(benchmark::State& state, std::vector<double>& frames, std::size_t draws) {
    reportFrames(state, frames);
    state.counters["draws"] = static_cast<double>(draws);
}

/// The median processor time of a frame over every thread of the process (the rasteriser's
/// too): the work a frame takes, steadier than the clock on a busy machine.
void reportWork(benchmark::State& state, std::vector<double>& work) {
    if (work.empty()) return;
    std::sort(work.begin(), work.end());
    state.counters["cpu_ms"] = work[work.size() / 2] * 1e3;
}

/// One frame drawn to its end, the world and with `withUi` the level's UI as the window gathers
/// and draws it; its seconds.
double drawnFrame(DrawnLevel& level, bool withUi) {
    const auto start = Clock::now();
    level.renderer.draw(kWidth, kHeight);
    if (withUi) level.renderer.drawUi(level.ui.build(level.engine), kWidth, kHeight);
    glFinish();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A frame drawn each iteration (with `withUi` the level's UI too): their times and the
/// processor time they took.
void drawFrames(benchmark::State& state, DrawnLevel& level, bool withUi) {
    std::vector<double> frames;
    std::vector<double> work;
    for (auto _ : state) {
        const double startWork = processorTime();
        frames.push_back(drawnFrame(level, withUi));
        work.push_back(processorTime() - startWork);
    }
    reportFrames(state, frames);
    reportWork(state, work);
}

/// A frame as the window draws it: the world, then the level's UI.
void BM_DrawLevelFrame(benchmark::State& state) {
    const int levelNumber = static_cast<int>(state.range(0));
    DrawnLevel level(levelNumber);
    drawFrames(state, level, true);
    state.counters["ui_quads"] = static_cast<double>(level.ui.build(level.engine).size());
    std::size_t draws = 0;
    for (render::MeshRenderer* r : level.engine.service<render::Drawables>().meshes())
        draws += static_cast<std::size_t>(
            std::count_if(r->drawnMaterials().begin(), r->drawnMaterials().end(),
                          [](const auto& m) { return m != nullptr; }));
    state.counters["draws"] = static_cast<double>(draws);
    state.SetLabel("level " + std::to_string(levelNumber));
}
BENCHMARK(BM_DrawLevelFrame)
    ->Arg(kLevel)
    ->Arg(kBusiestLevel)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

/// The world alone (no heads-up display): the renderer's side of the comparison with the bare
/// loop below, which draws those same meshes.
void BM_DrawLevelWorld(benchmark::State& state) {
    const int levelNumber = static_cast<int>(state.range(0));
    DrawnLevel level(levelNumber);
    drawFrames(state, level, false);
    state.counters["draws"] =
        static_cast<double>(level.engine.service<render::Drawables>().meshes().size());
    state.SetLabel("level " + std::to_string(levelNumber));
}
BENCHMARK(BM_DrawLevelWorld)
    ->Arg(kLevel)
    ->Arg(kBusiestLevel)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

/// What the UI adds to a frame: each iteration draws a frame with it and one without, in turns
/// which comes first, and the median of their differences is reported (ui_ms), with the frames'
/// own times. Taken side by side, the two share what else the machine was doing at that moment,
/// which the separate benches above do not.
void BM_DrawLevelUiCost(benchmark::State& state) {
    const int levelNumber = static_cast<int>(state.range(0));
    DrawnLevel level(levelNumber);
    std::vector<double> withUi;
    std::vector<double> without;
    std::vector<double> added;
    for (auto _ : state) {
        const bool uiFirst = withUi.size() % 2 == 0;
        const double first = drawnFrame(level, uiFirst);
        const double second = drawnFrame(level, !uiFirst);
        withUi.push_back(uiFirst ? first : second);
        without.push_back(uiFirst ? second : first);
        added.push_back(withUi.back() - without.back());
    }
    reportFrames(state, withUi);
    std::sort(without.begin(), without.end());
    std::sort(added.begin(), added.end());
    state.counters["world_median_ms"] = without[without.size() / 2] * 1e3;
    state.counters["world_p99_ms"] = without[without.size() * 99 / 100] * 1e3;
    state.counters["ui_ms"] = added[added.size() / 2] * 1e3;
    state.SetLabel("level " + std::to_string(levelNumber));
}
BENCHMARK(BM_DrawLevelUiCost)
    ->Arg(kLevel)
    ->Arg(kBusiestLevel)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

/// One draw of the bare loop, gathered once before timing.
struct BareDraw {
    unsigned int vertexArray;
    int indexCount;
    glm::mat4 model;
    glm::mat3 normals;
    engine::Color color;
    unsigned int texture;
    /// Drawn with the highlight, as the renderer draws a material less than fully rough.
    bool shiny;
};

/// The lit shader (with the highlight when `shiny`) with every per-frame value the renderer
/// gives it, for the bare loop.
struct BareLit {
    static std::string source(std::string_view body, bool shiny) {
        return std::string(shiny ? "#version 330 core\n#define SHINY\n" : "#version 330 core\n") +
               std::string(body);
    }
    BareLit(const render::Environment::Look& look, bool shiny)
        : program(source(render::shaders::kLitVertex, shiny),
                  source(render::shaders::kLitFragment, shiny)),
          model(program.uniform("uModel")),
          normals(program.uniform("uNormalMatrix")),
          color(program.uniform("uColor")) {
        program.use();
        const engine::Vec3 sun = look.sunDirection();
        glUniform3f(program.uniform("uToSun"), sun.x, sun.y, sun.z);
        glUniform3f(program.uniform("uSunColor"), look.sunColor.r, look.sunColor.g,
                    look.sunColor.b);
        glUniform1f(program.uniform("uAmbient"), look.ambient);
        glUniform1f(program.uniform("uDiffuse"), look.diffuse);
        const engine::Color fog = look.fog();
        glUniform3f(program.uniform("uFogColor"), fog.r, fog.g, fog.b);
        glUniform1i(program.uniform("uTexture"), 0);
        if (!shiny) return;
        // What a highlight costs does not depend on its colour or sharpness.
        glUniform3f(program.uniform("uSpecular"), 0.35f, 0.35f, 0.35f);
        glUniform1f(program.uniform("uShininess"), 32.0f);
    }
    void frame(const glm::mat4& viewProjection, float fogEnd, engine::Vec3 eye) const {
        program.use();
        glUniformMatrix4fv(program.uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        glUniform2f(program.uniform("uFog"), fogEnd * 0.25f, fogEnd);
        glUniform3f(program.uniform("uEye"), eye.x, eye.y, eye.z);
    }
    void draw(const BareDraw& d) const {
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(normals, 1, GL_FALSE, glm::value_ptr(d.normals));
        glUniform4f(color, d.color.r, d.color.g, d.color.b, d.color.a);
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glBindVertexArray(d.vertexArray);
        glDrawElements(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    render::GlProgram program;
    int model;
    int normals;
    int color;
};

/// Every mesh the renderer draws (the level's meshes with each of their materials, then the
/// models' primitives: the car, the coins), placed once before timing.
std::vector<BareDraw> drawsOf(DrawnLevel& level) {
    std::vector<BareDraw> draws;
    const auto add = [&](const render::GlMesh& mesh, const glm::mat4& model,
                         const render::Material& material) {
        if (mesh.indexCount == 0) return;
        draws.push_back({mesh.vertexArray, mesh.indexCount, model,
                         glm::transpose(glm::inverse(glm::mat3(model))), material.color(),
                         level.renderer.textures().get(material.texture()).id,
                         material.roughness() < 1.0f});
    };
    auto& drawables = level.engine.service<render::Drawables>();
    for (render::MeshRenderer* r : drawables.meshes()) {
        const render::GlMesh& mesh = level.renderer.meshes().get(r->mesh());
        for (const auto& material : r->drawnMaterials())
            if (material) add(mesh, r->transform().localToWorld(), *material);
    }
    for (render::ModelRenderer* r : drawables.models()) {
        if (!r->model()) continue;
        const std::vector<render::GlMesh>& meshes = level.renderer.models().get(r->model());
        const std::vector<render::ModelPrimitive>& primitives = r->model()->primitives();
        for (std::size_t i = 0; i < primitives.size(); ++i)
            add(meshes[i], r->transform().localToWorld(), *primitives[i].material);
    }
    return draws;
}

/// One mesh of a model's shadow in the bare loop, placed once before timing.
struct BareShadow {
    render::GlShadows::Cast cast;
    glm::mat4 model;
    unsigned int vertexArray;
    int indexCount;
};

std::vector<BareShadow> shadowsOf(DrawnLevel& level, const render::Cameras::View& view,
                                  const render::Environment::Look& look,
                                  const render::GlShadows& probing) {
    const engine::Vec3 eye(glm::inverse(view.view)[3]);
    std::vector<BareShadow> shadows;
    for (render::ModelRenderer* r : level.engine.service<render::Drawables>().models()) {
        if (!r->model()) continue;
        const glm::mat4 model = r->transform().localToWorld();
        const engine::Vec3 origin(model[3]);
        const auto cast = probing.castOf(origin, glm::length(origin - eye), look);
        if (!cast) continue;
        for (const render::GlMesh& mesh : level.renderer.models().get(r->model()))
            shadows.push_back({*cast, model, mesh.vertexArray, mesh.indexCount});
    }
    return shadows;
}

void BM_BareOpenGl(benchmark::State& state) {
    DrawnLevel level(kLevel);
    // Builds every mesh and texture the level shows.
    level.renderer.draw(kWidth, kHeight);
    const std::vector<BareDraw> draws = drawsOf(level);
    const auto view = level.engine.service<render::Cameras>().view(kWidth, kHeight);
    const glm::mat4 viewProjection = view->projection * view->view;
    const render::Environment* environment = level.engine.service<render::Environments>().current();
    const render::Environment::Look look =
        environment ? environment->look() : render::Environment::Look{};
    const BareLit matt(look, false);
    const BareLit shiny(look, true);
    const engine::Vec3 eye(glm::inverse(view->view)[3]);
    render::GlSky sky;
    sky.useLook(look);
    render::GlShadows shadows;
    shadows.setProbe(app::PhysicsGround(level.engine));
    const std::vector<BareShadow> shadowDraws = shadowsOf(level, *view, look, shadows);
    unsigned int sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glBindSampler(0, sampler);
    const float fogEnd = std::min(
        look.fogDistance(), 0.98f * -view->projection[3][2] / (view->projection[2][2] - 1.0f));

    std::vector<double> frames;
    std::vector<double> work;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double startWork = processorTime();
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(look.horizon.r, look.horizon.g, look.horizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        // One program at a time: every matt draw, then every shiny one.
        for (const BareLit* lit : {&matt, &shiny}) {
            lit->frame(viewProjection, fogEnd, eye);
            for (const BareDraw& d : draws)
                if (d.shiny == (lit == &shiny)) lit->draw(d);
        }
        shadows.begin(viewProjection, fogEnd * 0.25f, fogEnd);
        for (const BareShadow& d : shadowDraws)
            shadows.draw(d.cast, d.model, d.vertexArray, d.indexCount);
        shadows.end();
        sky.draw(view->view, view->projection);
        glDepthMask(GL_TRUE);
        glFinish();
        frames.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        work.push_back(processorTime() - startWork);
    }
    glDeleteSamplers(1, &sampler);
    report(state, frames, draws.size());
    reportWork(state, work);
    state.SetLabel("level " + std::to_string(kLevel));
}
BENCHMARK(BM_BareOpenGl)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
