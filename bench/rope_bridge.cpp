// One physics step of the decorative rope with its defaults: 35 points, the Verlet
// move of the 34 inner ones, then 50 constraint passes over the 34 neighbour pairs
// (1,700 pair corrections). Target: under 10 microseconds a step, with no allocation.
#include <benchmark/benchmark.h>

#include "engine/graphics/LineRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/scenery/RopeBridge.h"

namespace {

using namespace engine;

void RopeBridgePhysicsStep(benchmark::State& state) {
    Engine engine;
    game::RopeBridge* rope = nullptr;
    engine.RegisterScene(0, [&rope](Scene& scene) {
        Node& node = scene.CreateNode("Rope");
        node.AddComponent<LineRenderer>();
        rope = &node.AddComponent<game::RopeBridge>();
        Node& a = scene.CreateNode("Post A");
        Node& b = scene.CreateNode("Post B");
        a.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
        b.GetTransform().SetPosition({6.0f, 9.0f, 1.0f});
        rope->StartPoint = a.GetTransform();
        rope->EndPoint = b.GetTransform();
    });
    engine.LoadScene(0);
    engine.Step(0.0f);  // start hooks: the rope hangs as a column
    // Let it swing into its hanging shape first.
    for (int i = 0; i < 200; ++i) rope->OnFixedUpdate();
    for (auto _ : state) {
        rope->OnFixedUpdate();
        benchmark::DoNotOptimize(rope->ropeSegments.data());
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(rope->ropeSegments.size());
}
BENCHMARK(RopeBridgePhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
