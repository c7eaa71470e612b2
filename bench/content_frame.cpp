// One whole engine frame holding 20 animators (four tracks of six keys on three child
// nodes, one event a loop) and 10 particle effects of 200 live particles each: the
// animation and particle load of a busy workshop scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchContent.h"
#include "engine/animation/Animator.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;
using bench::LoadSettings;
using bench::MakeClip;

constexpr float kFrame = 1.0f / 60.0f;

void BM_FrameWith20AnimatorsAnd10Effects(benchmark::State& state) {
    Engine engine;
    engine.Log().SetMinimumLevel(LogLevel::Error);
    auto controller = std::make_shared<AnimatorController>("Figure");
    controller->AddState("Swing", MakeClip("Swing", 0));
    engine.BuildScene([&](Scene& scene) {
        for (int i = 0; i < 20; ++i) {
            Node& root = scene.CreateNode("Figure");
            Node& arm = scene.CreateNode("Arm", &root.GetTransform());
            Node& hand = scene.CreateNode("Hand", &arm.GetTransform());
            scene.CreateNode("Tool", &hand.GetTransform());
            root.AddComponent<Animator>().SetController(controller);
        }
        for (int i = 0; i < 10; ++i)
            scene.CreateNode("Effect").AddComponent<ParticleSystem>(
                LoadSettings(SimulationSpace::World));
    });
    for (int i = 0; i < 180; ++i) engine.Step(kFrame);  // 3 s: every particle buffer full
    for (auto _ : state) engine.Step(kFrame);
    state.counters["particles"] =
        static_cast<double>(ParticleSimulation::Of(engine).LiveParticleCount());
}
BENCHMARK(BM_FrameWith20AnimatorsAnd10Effects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
