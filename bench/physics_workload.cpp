// A busy physics scene run frame by frame through the engine: 200 box bodies dropped
// onto a floor and sent back to the top 5 s after they were dropped, so they keep
// falling and piling; 50 box triggers whose enter and leave hooks count what they hear;
// 20 ray casts of 41 m in every physics step (10 straight down onto the pile, 10 across
// it). Physics at 50 Hz, frames at 60 Hz, so five frames in six hold one physics step.
//
// Headline: `step_frame_us`, the median time of the frames that hold one physics step.
// `frame_us_mean` is the mean over every frame; `enters`, `leaves` and `hits` are per
// physics step. The run has a fixed length (10 s of play to settle, then 3,000 frames),
// so the whole program's run time also compares two builds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"

#include "BenchContent.h"

namespace {

using namespace engine;
using bench::Spread;

constexpr int kBodies = 200;
constexpr int kTriggers = 50;
constexpr int kDownRays = 10;
constexpr int kAcrossRays = 10;
constexpr float kRayLength = 41.0f;
constexpr float kLifeSeconds = 5.0f;  // a body goes back to the top this long after its drop
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSettleFrames = 600;
constexpr int kMeasuredFrames = 3000;

class TriggerCounter : public Component {
public:
    long* enters = nullptr;
    long* leaves = nullptr;
    void OnTriggerEnter(Collider& /*other*/) override { ++*enters; }
    void OnTriggerExit(Collider& /*other*/) override { ++*leaves; }
};

// Drops the bodies again when their time is up, and casts the rays; one physics step
// each OnFixedUpdate.
class Dropper : public Component {
public:
    std::vector<Rigidbody*> bodies;
    std::vector<double> droppedAt;
    long steps = 0;
    long hits = 0;
    int drops = 0;

    void Drop(std::size_t i) {
        const int n = drops++;
        Transform& t = bodies[i]->GetTransform();
        t.SetPosition({(Spread(n, 0.7548777f) - 0.5f) * 10.0f,
                       10.0f + 10.0f * Spread(n, 0.5698403f),
                       (Spread(n, 0.3247180f) - 0.5f) * 10.0f});
        t.SetEulerAngles({360.0f * Spread(n, 0.4142136f), 360.0f * Spread(n, 0.7320508f),
                          360.0f * Spread(n, 0.2360680f)});
        bodies[i]->SetVelocity(Vec3(0.0f));
        bodies[i]->SetAngularVelocity(Vec3(0.0f));
        droppedAt[i] = GetTime().time;
    }

    void OnFixedUpdate() override {
        ++steps;
        const double now = GetTime().time;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            if (now - droppedAt[i] >= kLifeSeconds) Drop(i);
        }
        PhysicsWorld& world = PhysicsWorld::Of(GetEngine());
        for (int i = 0; i < kDownRays; ++i) {
            const Vec3 origin((Spread(i + 1, 0.6180340f) - 0.5f) * 10.0f, 40.5f,
                              (Spread(i + 1, 0.4142136f) - 0.5f) * 10.0f);
            if (world.Raycast(origin, {0, -1, 0}, kRayLength).has_value()) ++hits;
        }
        for (int i = 0; i < kAcrossRays; ++i) {
            const float height = 0.25f + 0.3f * static_cast<float>(i);
            const float offset = (Spread(i + 1, 0.7548777f) - 0.5f) * 8.0f;
            const Vec3 origin =
                i % 2 == 0 ? Vec3(-20.5f, height, offset) : Vec3(offset, height, -20.5f);
            const Vec3 direction = i % 2 == 0 ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
            if (world.Raycast(origin, direction, kRayLength).has_value()) ++hits;
        }
    }
};

Dropper& Build(Engine& engine, long& enters, long& leaves) {
    Dropper* dropper = nullptr;
    engine.BuildScene([&](Scene& scene) {
        Node& floor = scene.CreateNode("floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>(Vec3(40, 1, 40));
        dropper = &scene.CreateNode("dropper").AddComponent<Dropper>();
        for (int i = 0; i < kBodies; ++i) {
            Node& box = scene.CreateNode("box");
            box.AddComponent<BoxCollider>(Vec3(1.0f));
            dropper->bodies.push_back(&box.AddComponent<Rigidbody>());
        }
        for (int i = 0; i < kTriggers; ++i) {
            Node& zone = scene.CreateNode("zone");
            zone.GetTransform().SetPosition({(Spread(i + 1, 0.1234567f) - 0.5f) * 12.0f,
                                             0.5f + 8.0f * Spread(i + 1, 0.7654321f),
                                             (Spread(i + 1, 0.4142136f) - 0.5f) * 12.0f});
            zone.AddComponent<BoxCollider>(Vec3(2.0f)).SetTrigger(true);
            TriggerCounter& counter = zone.AddComponent<TriggerCounter>();
            counter.enters = &enters;
            counter.leaves = &leaves;
        }
    });
    // First drops spread over one life, so the bodies come back evenly from the start.
    dropper->droppedAt.resize(dropper->bodies.size());
    for (std::size_t i = 0; i < dropper->bodies.size(); ++i) {
        dropper->Drop(i);
        dropper->droppedAt[i] -= kLifeSeconds * static_cast<double>(i) / kBodies;
    }
    return *dropper;
}

void BM_PhysicsWorkload(benchmark::State& state) {
    Engine engine;
    long enters = 0;
    long leaves = 0;
    Dropper& dropper = Build(engine, enters, leaves);
    for (int i = 0; i < kSettleFrames; ++i) engine.Step(kFrame);

    std::vector<double> stepFrames;
    stepFrames.reserve(static_cast<std::size_t>(state.max_iterations));
    enters = leaves = 0;
    dropper.hits = 0;
    const long firstStep = dropper.steps;
    double total = 0.0;
    long frames = 0;
    for (auto _ : state) {
        const long before = dropper.steps;
        const auto start = std::chrono::steady_clock::now();
        engine.Step(kFrame);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        total += us;
        ++frames;
        if (dropper.steps == before + 1) stepFrames.push_back(us);
    }
    const long steps = std::max(1L, dropper.steps - firstStep);
    if (!stepFrames.empty()) {
        const auto middle = stepFrames.begin() + static_cast<long>(stepFrames.size() / 2);
        std::nth_element(stepFrames.begin(), middle, stepFrames.end());
        state.counters["step_frame_us"] = *middle;
    }
    state.counters["frame_us_mean"] = total / static_cast<double>(std::max(1L, frames));
    state.counters["enters"] = static_cast<double>(enters) / static_cast<double>(steps);
    state.counters["leaves"] = static_cast<double>(leaves) / static_cast<double>(steps);
    state.counters["hits"] = static_cast<double>(dropper.hits) / static_cast<double>(steps);
    state.counters["bodies"] = static_cast<double>(PhysicsWorld::Of(engine).BodyCount());
}
BENCHMARK(BM_PhysicsWorkload)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
