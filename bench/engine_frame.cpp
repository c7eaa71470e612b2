// One engine frame with 1,000 nodes running an update hook, 200 routines resuming
// every frame and 200 endless tweens. Target: under 0.2 ms per frame.
#include <benchmark/benchmark.h>

#include "engine/runtime/Engine.h"
#include "engine/tween/Tweens.h"

namespace {

using namespace engine;

class Spinner : public Component {
public:
    float angle = 0.0f;
    void OnUpdate() override { angle += 0.1f; }
};

class Pulser : public Component {
public:
    int beats = 0;
    Routine Beat() {
        // The loop has no exit, so the co_await below is what hands control back to the engine;
        // without it the first resume would never return.
        for (;;) {
            ++beats;
            co_await WaitFrame{};
        }
    }
};

// Each routine and each tween gets a node of its own, so BuildLoad(engine, 1000, 200, 200) creates
// 1,400 nodes. A count of zero leaves that kind of load out, which is how the later benchmarks
// isolate one kind.
void BuildLoad(Engine& engine, int nodes, int routines, int tweenCount) {
    engine.BuildScene([&](Scene& scene) {
        for (int i = 0; i < nodes; ++i) scene.CreateNode("spinner").AddComponent<Spinner>();
        for (int i = 0; i < routines; ++i) {
            Pulser& p = scene.CreateNode("pulser").AddComponent<Pulser>();
            // Beat is a member coroutine that keeps using this Pulser after every suspension, so
            // the component must outlive its routine.
            p.StartRoutine("Beat", p.Beat());
        }
        for (int i = 0; i < tweenCount; ++i) {
            Transform& t = scene.CreateNode("tweened").GetTransform();
            // At linear ease a turn of 360 degrees in 7 s moves about 0.86 degrees per 1/60 s
            // step.
            tweens::LocalRotateBy(t, {0, 360, 0}, 7.0f)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Incremental);
        }
    });
}

void BM_EngineFrame(benchmark::State& state) {
    Engine engine;
    BuildLoad(engine, 1000, 200, 200);
    // One step runs before timing, so first-frame work stays out of the measurement.
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
    }
    state.counters["nodes"] = static_cast<double>(engine.GetScene().NodeCount());
    state.counters["routines"] = static_cast<double>(engine.Routines().RunningCount());
    state.counters["tweens"] = static_cast<double>(engine.Tweens().ActiveCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_RoutineResume(benchmark::State& state) {
    Engine engine;
    BuildLoad(engine, 0, static_cast<int>(state.range(0)), 0);
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    // Each iteration counts as range(0) resumes, so with Arg(200) 1,000 iterations report 200,000
    // items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutineResume)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_TweenAdvance(benchmark::State& state) {
    Engine engine;
    BuildLoad(engine, 0, 0, static_cast<int>(state.range(0)));
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenAdvance)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
