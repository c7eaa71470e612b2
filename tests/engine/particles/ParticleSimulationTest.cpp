/*
 * Checks how ParticleSimulation drives effects through an engine: when it appears, when in the
 * frame it runs, and how it follows activation, destruction and scene loads. Tests add effects
 * with the fixture helpers, step whole frames and compare particle counts. Most streams emit 60
 * particles a second at 60 frames a second, so one particle per frame makes the expected count
 * equal to the number of frames simulated. Lifetimes are long enough that none of the counted
 * particles dies during a test.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/particles/ParticleFixture.h"

namespace engine {
namespace {

using particle_fixture::AddEffect;
using particle_fixture::kFrame;
using particle_fixture::QuietSettings;
using particle_fixture::StepFrames;
using particle_fixture::StreamSettings;

TEST(ParticleSimulation, IsAddedByTheFirstEffectAndKnowsEveryEffectInCreationOrder) {
    Engine engine;
    // The engine starts without the system, so the lookup gives null until an effect is added.
    EXPECT_EQ(engine.FindSystem<ParticleSimulation>(), nullptr);
    ParticleSystem& a = AddEffect(engine, "a", QuietSettings());
    ParticleSimulation* simulation = engine.FindSystem<ParticleSimulation>();
    ASSERT_NE(simulation, nullptr);
    EXPECT_EQ(&ParticleSimulation::Of(engine), simulation);
    ParticleSystem& b = AddEffect(engine, "b", QuietSettings());
    ASSERT_EQ(simulation->Effects().size(), 2u);
    EXPECT_EQ(simulation->Effects()[0], &a);
    EXPECT_EQ(simulation->Effects()[1], &b);
}

// Reads the particle count of an effect in its late-update hook, and moves the node there.
class LateWatcher : public Component {
public:
    explicit LateWatcher(ParticleSystem& effect) : effect_(effect) {}
    std::vector<std::size_t> seen;
    Vec3 moveTo{0.0f};
    void OnLateUpdate() override {
        // The handle reads null once the effect is destroyed, and the hook then records nothing.
        if (ParticleSystem* effect = effect_.Get()) {
            seen.push_back(effect->ParticleCount());
            effect->GetTransform().SetPosition(moveTo);
        }
    }

private:
    Ref<ParticleSystem> effect_;
};

TEST(ParticleSimulation, RunsOncePerFrameAfterTheLateUpdateHooks) {
    Engine engine;
    ParticleSettings s = StreamSettings(60.0f, 10.0f);
    s.main.simulationSpace = SimulationSpace::World;
    ParticleSystem& effect = AddEffect(engine, "spray", s);
    LateWatcher& watcher =
        engine.GetScene().CreateNode("watcher").AddComponent<LateWatcher>(effect);
    effect.Play();
    watcher.moveTo = {3.0f, 0.0f, 0.0f};
    // One particle is born per frame after the hook has run, so the hook sees 0, 1 and 2, and the
    // third simulation leaves 3.
    StepFrames(engine, 3);
    // Each late update sees what the previous frame's simulation left.
    EXPECT_EQ(watcher.seen, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(effect.ParticleCount(), 3u);
    // The move made in the late update is where the frame's particles are born.
    for (const Particle& p : effect.Particles()) EXPECT_EQ(p.position, Vec3(3.0f, 0.0f, 0.0f));
}

TEST(ParticleSimulation, FollowsScaledTimeAndHoldsStillWhenTimeIsPaused) {
    Engine engine;
    ParticleSystem& effect = AddEffect(engine, "bubbles", StreamSettings(60.0f, 10.0f));
    effect.Play();
    engine.SetTimeScale(0.5f);
    StepFrames(engine, 60);
    // 60 frames at half speed are 0.5 s of scaled time, and 60 a second over that gives 30. The
    // tolerance of one covers a birth falling right on the last frame's edge.
    EXPECT_NEAR(static_cast<double>(effect.ParticleCount()), 30.0, 1.0);
    engine.SetTimeScale(0.0f);
    const std::size_t count = effect.ParticleCount();
    StepFrames(engine, 30);
    EXPECT_EQ(effect.ParticleCount(), count);
}

TEST(ParticleSimulation, HidingAnEffectStopsAndClearsItAndShowingItPlaysItOnlyOnAwake) {
    for (const bool playOnAwake : {false, true}) {
        Engine engine;
        ParticleSettings s = StreamSettings(60.0f, 10.0f);
        s.main.playOnAwake = playOnAwake;
        Node& stage = engine.GetScene().CreateNode("stage");
        ParticleSystem& effect = AddEffect(engine, "water", s, &stage);
        // Played by hand so that both passes start from a running effect. The flag then matters
        // only when the stage is shown again.
        effect.Play();
        StepFrames(engine, 10);
        ASSERT_EQ(effect.ParticleCount(), 10u);

        stage.SetActive(false);
        EXPECT_EQ(effect.ParticleCount(), 0u);
        EXPECT_FALSE(effect.IsPlaying());
        EXPECT_FALSE(effect.IsAlive());
        effect.Play();  // a hidden effect does not start
        StepFrames(engine, 10);
        EXPECT_FALSE(effect.IsPlaying());
        EXPECT_EQ(effect.ParticleCount(), 0u);

        stage.SetActive(true);
        EXPECT_EQ(effect.IsPlaying(), playOnAwake);
        StepFrames(engine, 5);
        // Five frames after showing give 5 particles, not 15: the ten from before the hiding do
        // not come back.
        EXPECT_EQ(effect.ParticleCount(), playOnAwake ? 5u : 0u);
    }
}

TEST(ParticleSimulation, PlayWithChildrenSkipsHiddenChildren) {
    Engine engine;
    ParticleSystem& confetti = AddEffect(engine, "confetti", StreamSettings(60.0f, 1.0f));
    ParticleSystem& shown =
        AddEffect(engine, "streamers", StreamSettings(60.0f, 1.0f), &confetti.GetNode());
    ParticleSystem& hidden =
        AddEffect(engine, "glitter", StreamSettings(60.0f, 1.0f), &confetti.GetNode());
    // Hidden before Play, so the call meets an inactive child while it walks down the tree.
    hidden.GetNode().SetActive(false);
    confetti.Play();
    StepFrames(engine, 5);
    EXPECT_TRUE(shown.IsPlaying());
    EXPECT_FALSE(hidden.IsPlaying());
    EXPECT_EQ(hidden.ParticleCount(), 0u);
    confetti.Stop(ParticleStopBehavior::StopEmittingAndClear);  // reaches the hidden one harmlessly
    EXPECT_FALSE(confetti.IsAlive());
}

TEST(ParticleSimulation, AnEffectAddedAtRunTimePlaysOnAwakeWithTheSettingsGivenAfterwards) {
    Engine engine;
    Node& node = engine.GetScene().CreateNode("sparks");
    ParticleSystem& effect = node.AddComponent<ParticleSystem>();
    EXPECT_TRUE(effect.IsPlaying());  // play on awake is on for a new effect
    // The component is already playing when these are written. The simulation reads the settings
    // at the next frame, so changes made before that step still shape the first particles.
    effect.settings.main.maxParticles = 40;
    effect.settings.main.startLifetime = FloatRange::Constant(10.0f);
    effect.settings.emission.rateOverTime = 120.0f;
    StepFrames(engine, 30);
    EXPECT_EQ(effect.Capacity(), 40u);
    // 30 frames at 120 a second ask for 60 particles, and the limit of 40 holds them back.
    EXPECT_EQ(effect.ParticleCount(), 40u);
}

TEST(ParticleSimulation, DestroyedEffectsLeaveTheSimulationAndStaleHandlesReadNone) {
    Engine engine;
    ParticleSystem& keep = AddEffect(engine, "keep", StreamSettings(60.0f, 1.0f));
    ParticleSystem& doomed = AddEffect(engine, "doomed", StreamSettings(60.0f, 1.0f));
    ParticleSystem& child =
        AddEffect(engine, "child", StreamSettings(60.0f, 1.0f), &doomed.GetNode());
    // The handles are taken while both effects exist. After the step below, the plain references
    // doomed and child dangle and must not be used, but the handles can still be asked.
    const Ref<ParticleSystem> doomedRef(doomed);
    const Ref<ParticleSystem> childRef(child);
    keep.Play();
    doomed.Play();
    StepFrames(engine, 5);

    doomed.GetNode().Destroy();
    engine.Step(kFrame);  // still simulated in the frame of the request, gone at its end
    EXPECT_EQ(doomedRef.Get(), nullptr);
    // The child goes with its parent node, although only the parent was asked to be destroyed.
    EXPECT_EQ(childRef.Get(), nullptr);
    const ParticleSimulation& simulation = ParticleSimulation::Of(engine);
    ASSERT_EQ(simulation.Effects().size(), 1u);
    EXPECT_EQ(simulation.Effects()[0], &keep);
    StepFrames(engine, 5);
    // 5 frames before the request, 1 during it and 5 after make 11, so removing a neighbour costs
    // the kept effect no frame.
    EXPECT_EQ(keep.ParticleCount(), 11u);
    EXPECT_EQ(simulation.LiveParticleCount(), 11u);
}

TEST(ParticleSimulation, ASceneLoadTakesEveryEffectAway) {
    Engine engine;
    int builds = 0;
    // The builder runs on each load and counts itself through a captured reference, so builds has
    // to live as long as the scene may be loaded.
    engine.RegisterScene(0, [&builds](Scene& scene) {
        ++builds;
        ParticleSettings s = StreamSettings(60.0f, 1.0f);
        s.main.playOnAwake = true;
        scene.CreateNode("confetti").AddComponent<ParticleSystem>(s);
        scene.CreateNode("shine").AddComponent<ParticleSystem>(s);
    });
    engine.LoadScene(0);
    StepFrames(engine, 10);
    const ParticleSimulation& simulation = ParticleSimulation::Of(engine);
    EXPECT_EQ(simulation.Effects().size(), 2u);
    // Two effects with one particle per frame over 10 frames.
    EXPECT_EQ(simulation.LiveParticleCount(), 20u);

    engine.LoadScene(0);
    EXPECT_EQ(builds, 2);
    // The same simulation is read after the reload. It holds two effects rather than four because
    // those of the old scene left before the count was taken.
    EXPECT_EQ(simulation.Effects().size(), 2u);
    EXPECT_EQ(simulation.LiveParticleCount(), 0u);
    StepFrames(engine, 3);
    EXPECT_EQ(simulation.LiveParticleCount(), 6u);
}

}  // namespace
}  // namespace engine
