// Particle simulation: 10 effects of 200 live particles each, advanced by one 60 fps frame.
// Every effect streams at 100 particles a second with 2 s lifetimes (so its 200-particle
// buffer stays full: births and deaths every frame), under gravity, with colour and size
// over lifetime. The "moving" variant moves and turns every local-space effect's node each
// frame, so every particle is also carried along with its node. Target: under 0.1 ms per
// frame for the ten effects (under 1% of a 60 fps frame).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchContent.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;
using bench::LoadSettings;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEffects = 10;

std::vector<Transform*> BuildEffects(Engine& engine, SimulationSpace space) {
    std::vector<Transform*> nodes;
    engine.BuildScene([&](Scene& scene) {
        for (int i = 0; i < kEffects; ++i) {
            Node& node = scene.CreateNode("effect");
            node.GetTransform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
            node.AddComponent<ParticleSystem>(LoadSettings(space));
            nodes.push_back(&node.GetTransform());
        }
    });
    for (int i = 0; i < 180; ++i) engine.Step(kFrame);  // 3 s: every buffer full
    return nodes;
}

void Report(benchmark::State& state, const ParticleSimulation& simulation) {
    state.counters["effects"] = static_cast<double>(simulation.Effects().size());
    state.counters["particles"] = static_cast<double>(simulation.LiveParticleCount());
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(simulation.LiveParticleCount()));
}

// The late-frame simulation pass alone.
void BM_SimulateTenEffects(benchmark::State& state) {
    Engine engine;
    BuildEffects(engine, SimulationSpace::World);
    ParticleSimulation& simulation = ParticleSimulation::Of(engine);
    for (auto _ : state) {
        simulation.Advance(engine, kFrame);
        benchmark::ClobberMemory();
    }
    Report(state, simulation);
}
BENCHMARK(BM_SimulateTenEffects)->Unit(benchmark::kMicrosecond);

void BM_SimulateTenMovingLocalEffects(benchmark::State& state) {
    Engine engine;
    const std::vector<Transform*> nodes = BuildEffects(engine, SimulationSpace::Local);
    ParticleSimulation& simulation = ParticleSimulation::Of(engine);
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 1.0f;
        for (Transform* t : nodes) t->SetLocalEulerAngles({0.0f, angle, 0.0f});
        simulation.Advance(engine, kFrame);
        benchmark::ClobberMemory();
    }
    Report(state, simulation);
}
BENCHMARK(BM_SimulateTenMovingLocalEffects)->Unit(benchmark::kMicrosecond);

// A whole engine frame holding the ten effects (nothing else runs).
void BM_EngineFrameWithTenEffects(benchmark::State& state) {
    Engine engine;
    BuildEffects(engine, SimulationSpace::World);
    for (auto _ : state) engine.Step(kFrame);
    Report(state, ParticleSimulation::Of(engine));
}
BENCHMARK(BM_EngineFrameWithTenEffects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
