// One whole engine frame holding 20 animators (four tracks of six keys on three child
// nodes, one event a loop) and 10 particle effects of 200 live particles each: the
// animation and particle load of a busy workshop scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

AnimationClipPtr MakeClip(const std::string& name, std::uint32_t serial) {
    auto clip = std::make_shared<AnimationClip>(name, 1.2f, true, serial);
    std::vector<Vec3Key> positions;
    std::vector<QuatKey> rotations;
    std::vector<Vec3Key> scales;
    for (int k = 0; k < 6; ++k) {
        const float t = 0.24f * static_cast<float>(k);
        positions.push_back({t, Vec3(0.1f * k, 0.5f * (k % 2), 0.0f)});
        rotations.push_back({t, EulerToQuat({10.0f * k, 30.0f * k, 0.0f})});
        scales.push_back({t, Vec3(1.0f + 0.05f * (k % 3))});
    }
    clip->AddPositionTrack("Arm", positions);
    clip->AddRotationTrack("Arm/Hand", rotations);
    clip->AddScaleTrack("Arm/Hand/Tool", scales);
    clip->AddActiveTrack("Arm/Hand/Tool", {{0.0f, true}, {0.6f, false}, {0.9f, true}});
    clip->AddEvent(0.5f, "Beat");
    return clip;
}

ParticleSettings Stream() {
    ParticleSettings s;
    s.main.durationSeconds = 1.0f;
    s.main.looping = true;
    s.main.playOnAwake = true;
    s.main.startLifetime = FloatRange::Between(1.99f, 2.0f);
    s.main.startSpeed = FloatRange::Between(2.0f, 4.0f);
    s.main.startSize = FloatRange::Between(0.05f, 0.15f);
    s.main.gravityModifier = 0.5f;
    s.main.maxParticles = 200;
    s.emission.rateOverTime = 101.0f;
    s.shape = {EmitterShape::Cone, 25.0f, 0.2f, {}};
    s.colorOverLifetime = {true, Color{1, 1, 1, 1}, Color{1, 1, 1, 0}};
    return s;
}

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
        for (int i = 0; i < 10; ++i) scene.CreateNode("Effect").AddComponent<ParticleSystem>(Stream());
    });
    for (int i = 0; i < 180; ++i) engine.Step(kFrame);  // 3 s: every particle buffer full
    for (auto _ : state) engine.Step(kFrame);
    state.counters["particles"] =
        static_cast<double>(ParticleSimulation::Of(engine).LiveParticleCount());
}
BENCHMARK(BM_FrameWith20AnimatorsAnd10Effects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
