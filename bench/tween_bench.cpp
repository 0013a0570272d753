// Speed of the tween engine: one frame advancing a thousand running tweens.
#include <cstdint>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "tween/Tweens.h"

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kTweens = 1'000;

/// An engine with no content: the tweens act on objects made in code.
std::unique_ptr<engine::Engine> makeEngine() {
    engine::EngineSettings settings;
    settings.contentDir = std::filesystem::temp_directory_path() / "stuntcar-tween-bench-none";
    auto made = std::make_unique<engine::Engine>(std::move(settings));
    made->log().setEchoToStderr(false);
    return made;
}

/// One frame of `kTweens` tweens, a third each moving, turning and reporting a value, each on
/// its own object, looping so that none ends while it is measured.
void BM_ThousandTweensOneFrame(benchmark::State& state) {
    auto engine = makeEngine();
    auto& tweens = engine->service<tween::Tweens>();
    double sum = 0.0;
    for (int i = 0; i < kTweens; ++i) {
        engine::SceneObject& object = engine->createObject("Tweened");
        const double seconds = 1.0 + 0.001 * i;
        switch (i % 3) {
            case 0:
                tweens.moveLocal(object, engine::Vec3{10, 2, 3}, seconds)
                    .ease(tween::Ease::InOutSine)
                    .loop(tween::LoopMode::PingPong);
                break;
            case 1:
                tweens.rotateLocal(object, engine::Vec3{0, 270, 30}, seconds)
                    .ease(tween::Ease::OutBack)
                    .loop(tween::LoopMode::Loop);
                break;
            default:
                tweens.value(object, 0.0f, 1.0f, seconds)
                    .loop(tween::LoopMode::PingPong)
                    .onUpdate([&sum](float v) { sum += v; });
                break;
        }
    }
    engine->runFrame(kFrameTime);  // every tween reads its start values outside the timing
    for (auto _ : state) engine->runFrame(kFrameTime);
    benchmark::DoNotOptimize(sum);
    if (tweens.runningCount() != static_cast<std::size_t>(kTweens))
        state.SkipWithError("a looping tween ended");
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_ThousandTweensOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
