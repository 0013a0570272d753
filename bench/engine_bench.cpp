// Speed of the engine core: the every-frame step, sequences waiting on game time, and the load
// of a large scene file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Sequence.h"

namespace {

using json = nlohmann::json;

constexpr double kFrameTime = 1.0 / 60.0;
constexpr std::int64_t kComponents = 10'000;
constexpr std::int64_t kSequences = 10'000;

// The large scene: roots, each with branches, each with leaves.
constexpr int kRoots = 50;
constexpr int kBranches = 9;
constexpr int kLeaves = 10;
constexpr int kSceneObjects = kRoots * (1 + kBranches * (1 + kLeaves));
static_assert(kSceneObjects == 5'000);

/// The cheapest every-frame step, so what is measured is the engine's own cost per component.
class Counter : public engine::Component {
public:
    std::int64_t frames = 0;

    void onUpdate() override { ++frames; }
};

/// Owns one sequence that waits on game time far beyond any run.
class Waiter : public engine::Component {
public:
    engine::Sequence waitForever() {
        for (;;) co_await engine::seconds(1e9);
    }
};

/// Scene values of the plain kinds: a text and numbers.
class Marker : public engine::Component {
public:
    std::string label;
    float weight = 0.0f;
    int count = 0;

    void reflect(engine::FieldVisitor& v) override {
        v.field("label", label);
        v.field("weight", weight);
        v.field("count", count);
    }
};

/// Scene values that need more work to read: a vector and a reference resolved by path.
class Spinner : public engine::Component {
public:
    engine::Vec3 axis{0, 1, 0};
    double rate = 0.0;
    engine::Ref<engine::SceneObject> anchor;

    void reflect(engine::FieldVisitor& v) override {
        v.field("axis", axis);
        v.field("rate", rate);
        v.field("anchor", anchor);
    }
};

json sceneObject(const std::string& name, const std::string& parentPath, int index) {
    const double x = index % 100;
    const json anchor = parentPath.empty() ? json(nullptr) : json(parentPath);
    return {
        {"name", name},
        {"position", {x * 2.0, 0.5, index / 100 * 2.0}},
        {"rotation", {0.0, (index * 7) % 360, 0.0}},
        {"components",
         {{{"type", "Marker"}, {"label", name}, {"weight", x * 0.25}, {"count", index}},
          {{"type", "Spinner"}, {"axis", {0, 1, 0}}, {"rate", 90.0}, {"anchor", anchor}}}},
    };
}

json largeScene() {
    int index = 0;
    json roots = json::array();
    for (int r = 0; r < kRoots; ++r) {
        const std::string rootName = "Root" + std::to_string(r);
        json root = sceneObject(rootName, "", index++);
        json branches = json::array();
        for (int b = 0; b < kBranches; ++b) {
            const std::string branchName = "Branch" + std::to_string(b);
            const std::string branchPath = rootName + "/" + branchName;
            json branch = sceneObject(branchName, rootName, index++);
            json leaves = json::array();
            for (int l = 0; l < kLeaves; ++l)
                leaves.push_back(sceneObject("Leaf" + std::to_string(l), branchPath, index++));
            branch["children"] = std::move(leaves);
            branches.push_back(std::move(branch));
        }
        root["children"] = std::move(branches);
        roots.push_back(std::move(root));
    }
    return {{"objects", std::move(roots)}};
}

/// A content directory holding the generated scenes "large" and "empty"; removed at exit.
class BenchContent {
public:
    BenchContent()
        : dir_(std::filesystem::temp_directory_path() /
               ("stuntcar-engine-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_ / "scenes");
        write("empty", {{"objects", json::array()}});
        write("large", largeScene());
    }
    ~BenchContent() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    BenchContent(const BenchContent&) = delete;
    BenchContent& operator=(const BenchContent&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

private:
    // Compact, as content files are written: indentation would mostly time the lexer on spaces.
    void write(const std::string& scene, const json& content) const {
        std::ofstream(dir_ / "scenes" / (scene + ".json")) << content.dump();
    }

    std::filesystem::path dir_;
};

std::unique_ptr<engine::Engine> makeEngine() {
    static const BenchContent content;
    engine::EngineSettings settings;
    settings.contentDir = content.dir();
    auto made = std::make_unique<engine::Engine>(std::move(settings));
    made->registry().add<Marker>("Marker");
    made->registry().add<Spinner>("Spinner");
    return made;
}

std::size_t countObjects(const engine::SceneObject& object) {
    std::size_t count = 1;
    for (const auto& child : object.children()) count += countObjects(*child);
    return count;
}

std::size_t countObjects(const engine::Scene& scene) {
    std::size_t count = 0;
    for (const auto& root : scene.roots()) count += countObjects(*root);
    return count;
}

/// Reports the time per item (per component, per sequence, per object) beside the total.
void perItem(benchmark::State& state, const char* name, std::int64_t items) {
    state.SetItemsProcessed(state.iterations() * items);
    state.counters[name] =
        benchmark::Counter(static_cast<double>(state.iterations() * items),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// One frame with `kComponents` components, each on its own active object, in their
/// every-frame step.
void BM_EveryFrameStep(benchmark::State& state) {
    auto engine = makeEngine();
    Counter* first = nullptr;
    for (std::int64_t i = 0; i < kComponents; ++i) {
        Counter& added = engine->createObject("Counter").addComponent<Counter>();
        if (!first) first = &added;
    }
    engine->runFrame(kFrameTime);  // the first-frame steps stay out of the timing
    for (auto _ : state) engine->runFrame(kFrameTime);
    if (first->frames != state.iterations() + 1)
        state.SkipWithError("the every-frame steps did not run once per frame");
    perItem(state, "per_component", kComponents);
}
BENCHMARK(BM_EveryFrameStep)->Unit(benchmark::kMicrosecond);

/// One frame whose only work is checking `kSequences` sequences that wait on game time.
void BM_WaitingSequences(benchmark::State& state) {
    auto engine = makeEngine();
    for (std::int64_t i = 0; i < kSequences; ++i) {
        Waiter& waiter = engine->createObject("Waiter").addComponent<Waiter>();
        waiter.start(waiter.waitForever());
    }
    engine->runFrame(kFrameTime);
    for (auto _ : state) engine->runFrame(kFrameTime);
    if (engine->sequences().runningCount() != static_cast<std::size_t>(kSequences))
        state.SkipWithError("a waiting sequence ended");
    perItem(state, "per_sequence", kSequences);
}
BENCHMARK(BM_WaitingSequences)->Unit(benchmark::kMicrosecond);

void checkLoaded(benchmark::State& state, const engine::Engine& engine) {
    const engine::Scene* scene = engine.activeScene();
    if (!scene || countObjects(*scene) != static_cast<std::size_t>(kSceneObjects))
        state.SkipWithError("the large scene did not load whole");
}

/// Cold: a new engine each time, so the file is read and parsed before the build, creation and
/// enabled steps. Making and tearing down the engine are not timed.
void BM_SceneLoadCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = makeEngine();
        state.ResumeTiming();
        engine->startScene("large");
        state.PauseTiming();
        checkLoaded(state, *engine);
        engine.reset();
        state.ResumeTiming();
    }
    perItem(state, "per_object", kSceneObjects);
}
BENCHMARK(BM_SceneLoadCold)->Unit(benchmark::kMillisecond);

/// Cached: the engine keeps the parsed file, so only the build, creation and enabled steps are
/// timed; the previous copy is unloaded (by starting an empty scene) outside the timing.
void BM_SceneLoadCached(benchmark::State& state) {
    auto engine = makeEngine();
    engine->startScene("large");
    for (auto _ : state) {
        state.PauseTiming();
        engine->startScene("empty");
        state.ResumeTiming();
        engine->startScene("large");
    }
    checkLoaded(state, *engine);
    perItem(state, "per_object", kSceneObjects);
}
BENCHMARK(BM_SceneLoadCached)->Unit(benchmark::kMillisecond);

/// Replacing: the large scene started over itself, so its unload (disabled and destroyed steps,
/// freeing 5,000 objects) is timed too, on top of the cached load.
void BM_SceneReplaceCached(benchmark::State& state) {
    auto engine = makeEngine();
    engine->startScene("large");
    for (auto _ : state) engine->startScene("large");
    checkLoaded(state, *engine);
    perItem(state, "per_object", kSceneObjects);
}
BENCHMARK(BM_SceneReplaceCached)->Unit(benchmark::kMillisecond);

}  // namespace
