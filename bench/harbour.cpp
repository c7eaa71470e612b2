// Frames per second of the whole game at each stage: the harbour scene opened at stage N
// (as --start-stage N does), one engine step and one frame drawn at 720 x 1280 per
// iteration, waited for with glFinish, with Mesa's software rasteriser (llvmpipe) in a
// hidden window of SDL's offscreen driver, without multisampling (as the game's window
// is on a software renderer) and with the 4x it asks for on a GPU. Stages: 0 throw,
// 1 scrape, 2 chisel, 3 wash, 4 sell, 5 bath. cpuMs is the CPU time of a frame over
// all threads, which a busy machine inflates far less than the frame time.
//
// Run it as build/bench/bench_harbour; it sets SDL_VIDEODRIVER=offscreen and
// LP_NUM_THREADS=4 (the threads llvmpipe draws with) itself unless they are given.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FrameLoop.h"
#include "GlWindow.h"
#include "content/AssetDirectory.h"
#include "content/FindBlueprint.h"
#include "content/FindsCatalogue.h"
#include "content/HarbourScene.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Analytics.h"
#include "engine/services/SettingsStore.h"
#include "render/Renderer.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr const char* kStageNames[] = {"throw", "scrape", "chisel", "wash", "sell", "bath"};

// The shipped catalogue and its finds, built once for every run.
struct Shipped {
    content::FindsCatalogue catalogue;
    std::vector<content::FindBlueprint> blueprints;
};
const Shipped& ShippedFinds() {
    static const Shipped shipped = [] {
        Shipped loaded;
        const content::CatalogueResult result = content::LoadFindsCatalogue(
            std::string(SEAFINDS_BENCH_ASSETS) + "/" + content::kCatalogueFileName);
        if (result) {
            loaded.catalogue = *result.catalogue;
            loaded.blueprints = content::BuildFindBlueprints(loaded.catalogue);
        }
        return loaded;
    }();
    return shipped;
}

void HarbourFrame(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    const int samples = static_cast<int>(state.range(1));
    bench::GlWindow window(kWidth, kHeight, samples);
    if (!window.Ready()) {
        state.SkipWithError(("no OpenGL 3.3 context: " + window.Error()).c_str());
        return;
    }
    render::Renderer renderer;
    std::string error;
    if (!renderer.Initialise(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Engine engine(1);
    engine.SetScreenSize(kWidth, kHeight);
    engine.SetSettings(std::make_unique<engine::MemorySettingsStore>());
    engine.SetAnalytics(std::make_unique<engine::RecordingAnalytics>());
    const Shipped& shipped = ShippedFinds();
    if (shipped.blueprints.empty()) {
        state.SkipWithError("the shipped catalogue does not load");
        return;
    }
    auto harbour = std::make_shared<content::HarbourContent>();
    harbour->finds = shipped.blueprints;
    harbour->start = {stage, content::FirstFindThrough(shipped.catalogue, stage)};
    content::StartHarbour(engine, harbour);
    // Past the flash's fade, with every mesh and texture uploaded.
    bench::DrawFrames(state, engine, renderer, 90, kWidth, kHeight);
    state.counters["meshes"] = renderer.Stats().meshDraws;
    state.counters["casters"] = renderer.Stats().shadowDrawCalls;
    state.counters["vertexLit"] = renderer.Stats().vertexLitDraws;
    state.counters["waterOverSky"] = renderer.Stats().waterOverSky ? 1 : 0;
    state.counters["texelMm"] = 1000.0 * renderer.Stats().shadowTexelMetres;
    state.counters["soft"] = renderer.Stats().softShadows ? 1 : 0;
    state.SetLabel(std::string(kStageNames[stage]) +
                   (samples > 1 ? ", 4x multisampling" : ", no multisampling"));
}
BENCHMARK(HarbourFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
