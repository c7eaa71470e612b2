#pragma once

// The timed loop of the benchmarks that draw: `warmUp` frames first (uploads, shaders,
// effects under way), then one engine step and one drawn frame per iteration, waited for
// with glFinish. Sets the counters fps, draws and cpuMs: the CPU time of a frame over all
// threads, the software rasteriser's too, which a busy machine stretches far less than
// the frame's wall time.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>

#include "engine/runtime/Engine.h"
#include "render/Renderer.h"

namespace bench {

inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

inline void DrawFrames(benchmark::State& state, engine::Engine& engine, render::Renderer& renderer,
                       int warmUp, int width, int height) {
    for (int i = 0; i < warmUp; ++i) {
        engine.Step(1.0f / 60.0f);
        renderer.Render(engine, width, height);
    }
    glFinish();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        renderer.Render(engine, width, height);
        glFinish();
    }
    const double cpuSeconds = ProcessCpuSeconds() - cpuBefore;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = renderer.Stats().drawCalls;
    state.counters["cpuMs"] = 1000.0 * cpuSeconds / static_cast<double>(state.iterations());
}

}  // namespace bench
