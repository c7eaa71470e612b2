// Sampling 20 animators in one frame, each playing a clip of four tracks (position,
// rotation and scale of three child nodes, and an active flag) with six keys each and
// one event per loop. Target: well under 0.1 ms per frame, and no allocation per frame
// (the allocs_per_frame counter counts calls of operator new inside the timed loop).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "BenchContent.h"
#include "engine/animation/AnimationEventReceiver.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/runtime/Engine.h"

// Counts allocations made through operator new by this benchmark program; the library's
// operator delete frees them (it calls free).
namespace {
std::atomic<long long> allocationCount{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

namespace {

using namespace engine;
using bench::MakeClip;

constexpr int kAnimators = 20;
constexpr float kFrame = 1.0f / 60.0f;

class Listener : public Component, public AnimationEventReceiver {
public:
    int heard = 0;
    void OnAnimationEvent(std::string_view /*name*/) override { ++heard; }
};

void BuildAnimators(Engine& engine) {
    auto controller = std::make_shared<AnimatorController>("Bench");
    controller->AddState("Swing", MakeClip("Swing", 0));
    controller->AddState("Wave", MakeClip("Wave", 1));
    engine.BuildScene([&](Scene& scene) {
        for (int i = 0; i < kAnimators; ++i) {
            Node& root = scene.CreateNode("Figure");
            Node& arm = scene.CreateNode("Arm", &root.GetTransform());
            Node& hand = scene.CreateNode("Hand", &arm.GetTransform());
            scene.CreateNode("Tool", &hand.GetTransform());
            root.AddComponent<Listener>();
            root.AddComponent<Animator>().SetController(controller);
        }
    });
    engine.Step(kFrame);
    // Spread the animators over the clip so that their keys and events differ.
    int i = 0;
    for (Animator* animator : engine.GetScene().FindAll<Animator>()) {
        animator->Play("Swing", static_cast<float>(i++) / kAnimators);
    }
    engine.Step(kFrame);
}

void Report(benchmark::State& state, long long allocationsBefore) {
    const long long allocations = allocationCount.load() - allocationsBefore;
    state.counters["animators"] = kAnimators;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kAnimators);
}

// The animation phase alone: advance and sample all 20 animators by one frame.
void BM_Sample20Animators(benchmark::State& state) {
    Engine engine;
    engine.Log().SetMinimumLevel(LogLevel::Error);
    BuildAnimators(engine);
    AnimationSystem& system = AnimationSystem::Of(engine);
    const long long before = allocationCount.load();
    for (auto _ : state) system.Animate(kFrame);
    Report(state, before);
}
BENCHMARK(BM_Sample20Animators)->Unit(benchmark::kMicrosecond);

// The same while every animator cross-fades between two states (twice the sampling).
void BM_Sample20AnimatorsCrossFading(benchmark::State& state) {
    Engine engine;
    engine.Log().SetMinimumLevel(LogLevel::Error);
    BuildAnimators(engine);
    // A fade far longer than the run, so that every frame blends.
    for (Animator* animator : engine.GetScene().FindAll<Animator>()) {
        animator->CrossFade("Wave", 1.0e7f);
    }
    AnimationSystem& system = AnimationSystem::Of(engine);
    const long long before = allocationCount.load();
    for (auto _ : state) system.Animate(kFrame);
    Report(state, before);
}
BENCHMARK(BM_Sample20AnimatorsCrossFading)->Unit(benchmark::kMicrosecond);

// A whole engine frame with the 20 animators, for scale.
void BM_EngineFrameWith20Animators(benchmark::State& state) {
    Engine engine;
    engine.Log().SetMinimumLevel(LogLevel::Error);
    BuildAnimators(engine);
    const long long before = allocationCount.load();
    for (auto _ : state) engine.Step(kFrame);
    Report(state, before);
}
BENCHMARK(BM_EngineFrameWith20Animators)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
