// One frame of the fishing line: a RopeChain of 12 rope points following a magnet that
// swings to and fro 10 m out, and a RopeController drawing 45 line points through them
// (splineFactor 4). Target: a few microseconds per frame, and no allocation per frame
// (the allocs_per_frame counter counts calls of operator new inside the timed loop).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/graphics/LineRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/sea/rope/RopeChain.h"
#include "game/sea/rope/RopeController.h"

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

constexpr int kRopePoints = 12;
constexpr float kFrame = 1.0f / 60.0f;

// The line alone, through Engine::Step (its late-update hooks are the only work).
void BM_FishingLineFrame(benchmark::State& state) {
    Engine engine;
    engine.Log().SetMinimumLevel(LogLevel::Error);
    Transform* magnet = nullptr;
    engine.BuildScene([&](Scene& scene) {
        Transform& rod = scene.CreateNode("Rod tip").GetTransform();
        rod.SetPosition({0.3f, 1.8f, 0.5f});
        magnet = &scene.CreateNode("Magnet").GetTransform();
        magnet->SetPosition({0.3f, 0.0f, 10.0f});
        auto& chain = scene.CreateNode("Rope chain").AddComponent<game::Rope::RopeChain>();
        chain.rodTip = rod;
        chain.magnetEnd = *magnet;
        Node& lineNode = scene.CreateNode("Line");
        lineNode.AddComponent<LineRenderer>();
        auto& line = lineNode.AddComponent<game::Rope::RopeController>();
        for (int k = 0; k < kRopePoints; ++k) {
            Transform& point = scene.CreateNode("Rope " + std::to_string(k)).GetTransform();
            chain.ropeFragments.emplace_back(point);
            line.ropeFragments.emplace_back(point);
        }
    });
    for (int i = 0; i < 10; ++i) engine.Step(kFrame);

    float t = 0.0f;
    const long long before = allocationCount.load();
    for (auto _ : state) {
        t += kFrame;
        magnet->SetPosition({0.3f + 2.0f * std::sin(t), 0.0f, 10.0f});
        engine.Step(kFrame);
    }
    const long long allocations = allocationCount.load() - before;
    state.counters["rope_points"] = kRopePoints;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FishingLineFrame);

}  // namespace

BENCHMARK_MAIN();
