// Frames per second of the harbour art at 720 x 1280 on Mesa's software rasteriser
// (llvmpipe) with 4 rendering threads, one benchmark per view of the game: the harbour
// while aiming and pulling, the close-up of the reaction, each workshop area, the bath in
// its perfect window and the shop. Each iteration is one engine step and one rendered
// frame, waited for with glFinish. Counters: fps, draw calls and shadow-map draw calls
// of the frame, the shadow map's texels a side and the radius in metres it covers, and
// cpuMs: milliseconds of CPU time per frame over all threads (the rasteriser's four
// included), which a busy machine inflates far less than the frame time.
//
// Run it as build/bench/bench_art_frame; it sets SDL_VIDEODRIVER=offscreen and
// LP_NUM_THREADS=4 itself unless they are given.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FrameLoop.h"
#include "GlWindow.h"
#include "content/art/ArtViews.h"
#include "engine/runtime/Engine.h"
#include "render/Renderer.h"

namespace {

using content::art::test::ArtScene;
using content::art::test::kViews;
using content::art::test::View;
using content::art::test::ViewName;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

void RenderView(benchmark::State& state) {
    const View view = kViews[static_cast<std::size_t>(state.range(0))];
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
    engine::Engine engine;
    engine.Log().SetMinimumLevel(engine::LogLevel::Error);
    engine.SetScreenSize(kWidth, kHeight);
    ArtScene scene(engine);
    scene.Show(view);
    bench::DrawFrames(state, engine, renderer, 30, kWidth, kHeight);
    state.counters["shadowDraws"] = renderer.Stats().shadowDrawCalls;
    state.counters["shadowMap"] = renderer.Stats().shadowResolution;
    state.counters["shadowRadius"] = renderer.Stats().shadowAreaRadius;
    state.SetLabel(std::string(ViewName(view)) + (samples > 1 ? ", 4x multisampling" : ""));
}

void Views(benchmark::internal::Benchmark* b) {
    for (const int samples : {1, 4}) {
        for (std::size_t i = 0; i < kViews.size(); ++i) b->Args({static_cast<int>(i), samples});
    }
}
BENCHMARK(RenderView)->Apply(Views)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "4", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
