/*
 * Checks the behaviour of a single ParticleSystem and of trees of them: play, stop and clear,
 * emission timing, motion, shapes, curves, capacity, simulation space and unsound settings. Each
 * test builds its own Engine, sets up an effect, calls Play and steps fixed frames of 1/60 s, then
 * reads the particles back. Expected values come from closed formulas or from counting births. For
 * that reason lifetimes are often set to 10 s, so that a particle count equals the number born,
 * and event times are placed between frame edges where rounding could otherwise move them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/particles/ParticleFixture.h"

namespace engine {
namespace {

using particle_fixture::AddEffect;
using particle_fixture::kFrame;
using particle_fixture::QuietSettings;
using particle_fixture::StepFrames;
using particle_fixture::StreamSettings;

// A splash with two child effects, one of them a grandchild, all streaming.
struct EffectTree {
    // Each effect hangs under the node of the one before it, so a call on root has to pass through
    // child to reach grandchild. The streams differ in rate and lifetime, which lets a test tell
    // them apart by when they run empty.
    explicit EffectTree(Engine& engine)
        : root(AddEffect(engine, "splash", StreamSettings(60.0f, 0.5f))),
          child(AddEffect(engine, "droplets", StreamSettings(120.0f, 0.25f), &root.GetNode())),
          grandchild(AddEffect(engine, "mist", StreamSettings(30.0f, 0.4f), &child.GetNode())) {}

    std::vector<ParticleSystem*> All() { return {&root, &child, &grandchild}; }

    // The order of these members matters: they are initialised in declaration order, and child and
    // grandchild each use the node of the member above. They refer to components in the engine's
    // scene, so the tree must not outlive the engine.
    ParticleSystem& root;
    ParticleSystem& child;
    ParticleSystem& grandchild;
};

TEST(ParticleSystem, StopEmittingLetsTheLiveParticlesOfTheWholeTreeRunOutByTheirLifetime) {
    Engine engine;
    EffectTree tree(engine);
    tree.root.Play();
    // 40 frames are about 0.67 s, longer than the longest lifetime, so each effect is already
    // losing old particles as it emits new ones when the stop comes.
    StepFrames(engine, 40);
    for (ParticleSystem* e : tree.All()) {
        EXPECT_TRUE(e->IsPlaying()) << e->GetNode().Name();
        EXPECT_GT(e->ParticleCount(), 0u) << e->GetNode().Name();
    }

    tree.root.Stop(ParticleStopBehavior::StopEmitting);
    // Holds each effect's count from the frame before. It is updated as the loop runs, so a single
    // new birth would show up as a rise even while others die.
    std::vector<std::size_t> before;
    for (ParticleSystem* e : tree.All()) {
        EXPECT_FALSE(e->IsPlaying()) << e->GetNode().Name();
        before.push_back(e->ParticleCount());
    }
    EXPECT_TRUE(tree.root.IsAlive());
    // No particle is born any more; each one dies when its lifetime (at most 0.5 s) is over.
    for (int frame = 1; frame <= 31; ++frame) {
        // 31 frames are about 0.517 s, just past the longest lifetime of 0.5 s.
        engine.Step(kFrame);
        const auto all = tree.All();
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_LE(all[i]->ParticleCount(), before[i]) << all[i]->GetNode().Name();
            before[i] = all[i]->ParticleCount();
            for (const Particle& p : all[i]->Particles()) EXPECT_LT(p.age, p.lifetime);
        }
        // Frame 16 is about 0.267 s after the stop, between the two lifetimes compared here.
        if (frame == 16) {
            EXPECT_GT(tree.root.ParticleCount(), 0u);   // 0.5 s lifetimes are not over yet
            EXPECT_EQ(tree.child.ParticleCount(), 0u);  // 0.25 s lifetimes are
        }
    }
    for (ParticleSystem* e : tree.All()) EXPECT_EQ(e->ParticleCount(), 0u) << e->GetNode().Name();
    EXPECT_FALSE(tree.root.IsAlive());
}

TEST(ParticleSystem, StopEmittingAndClearEmptiesTheWholeTreeAtOnce) {
    Engine engine;
    EffectTree tree(engine);
    tree.root.Play();
    StepFrames(engine, 20);
    tree.root.Stop(ParticleStopBehavior::StopEmittingAndClear);
    for (ParticleSystem* e : tree.All()) {
        EXPECT_EQ(e->ParticleCount(), 0u) << e->GetNode().Name();
        EXPECT_TRUE(e->Particles().empty());
        EXPECT_FALSE(e->IsPlaying());
    }
    EXPECT_FALSE(tree.root.IsAlive());
    // Stepping on shows that emission has ended too. Had only the particles been removed, these
    // frames would bring new ones.
    StepFrames(engine, 5);
    for (ParticleSystem* e : tree.All()) EXPECT_EQ(e->ParticleCount(), 0u) << e->GetNode().Name();
}

TEST(ParticleSystem, ClearEmptiesButEmissionGoesOn) {
    Engine engine;
    EffectTree tree(engine);
    tree.root.Play();
    StepFrames(engine, 20);
    tree.root.Clear();
    for (ParticleSystem* e : tree.All()) {
        EXPECT_EQ(e->ParticleCount(), 0u);
        EXPECT_TRUE(e->IsPlaying());
    }
    // Three frames are 0.05 s. The slowest stream, at 30 a second, is due 1.5 particles in that
    // time, so even it must have at least one.
    StepFrames(engine, 3);
    for (ParticleSystem* e : tree.All()) EXPECT_GT(e->ParticleCount(), 0u) << e->GetNode().Name();
}

TEST(ParticleSystem, WithoutChildrenEachCallReachesOnlyTheEffectItself) {
    Engine engine;
    EffectTree tree(engine);
    // The argument says whether the call also reaches the child effects. The other tests leave it
    // out and get the whole tree.
    tree.root.Play(false);
    EXPECT_TRUE(tree.root.IsPlaying());
    EXPECT_FALSE(tree.child.IsPlaying());
    EXPECT_FALSE(tree.grandchild.IsPlaying());

    tree.child.Play();  // the child and its own child
    StepFrames(engine, 20);
    EXPECT_TRUE(tree.grandchild.IsPlaying());

    tree.root.Stop(ParticleStopBehavior::StopEmittingAndClear, false);
    EXPECT_EQ(tree.root.ParticleCount(), 0u);
    EXPECT_TRUE(tree.child.IsPlaying());
    EXPECT_GT(tree.child.ParticleCount(), 0u);
    // An effect is alive while it plays or still has particles. Root has neither now, so the
    // answer depends on whether its children are asked.
    EXPECT_FALSE(tree.root.IsAlive(false));
    EXPECT_TRUE(tree.root.IsAlive(true));  // its children still run

    tree.child.Clear(false);
    EXPECT_EQ(tree.child.ParticleCount(), 0u);
    EXPECT_GT(tree.grandchild.ParticleCount(), 0u);
}

TEST(ParticleSystem, PlayingAPlayingEffectGoesOnAndPlayingAStoppedOneStartsAFreshCycle) {
    Engine engine;
    ParticleSettings s = QuietSettings();
    s.main.startLifetime = FloatRange::Constant(10.0f);
    // One burst and no rate, with lifetimes far longer than the test, so the count divided by four
    // is the number of times the cycle began.
    s.emission.bursts = {{0.0f, 4}};
    ParticleSystem& effect = AddEffect(engine, "confetti", s);
    effect.Play();
    StepFrames(engine, 10);
    effect.Play();  // already playing: the burst at 0 does not fire again
    StepFrames(engine, 10);
    EXPECT_EQ(effect.ParticleCount(), 4u);

    effect.Stop();
    effect.Play();  // the stopped effect keeps its particles and starts again from 0
    engine.Step(kFrame);
    // Four particles survive from the first cycle and four come from the new burst at 0.
    EXPECT_EQ(effect.ParticleCount(), 8u);
}

TEST(ParticleSystem, BurstsEmitTheirExactCountsInTheFrameThatHoldsTheirTime) {
    Engine engine;
    ParticleSettings s = QuietSettings();
    s.main.startLifetime = FloatRange::Constant(10.0f);
    // The bursts are deliberately out of time order. 0.105 s and 0.505 s are 6.3 and 30.3 frames,
    // well away from a frame edge, so a rounding error in the clock cannot move them to a
    // neighbouring frame. The burst at 1.0 sits exactly on the end of the cycle.
    s.emission.bursts = {{0.505f, 13}, {0.0f, 5}, {0.105f, 7}, {1.0f, 2}};
    ParticleSystem& effect = AddEffect(engine, "shine", s);
    effect.Play();
    double frameStart = 0.0;
    for (int frame = 1; frame <= 70; ++frame) {
        engine.Step(kFrame);
        const double frameEnd = engine.GetTime().time;
        // A burst fires in the frame whose span [start, end) holds its time; the one at the
        // end of the cycle fires when the cycle ends.
        std::size_t expected = 0;
        for (const ParticleBurst& b : s.emission.bursts) {
            // After 60 steps the clock may land slightly to either side of 1.0, so the last burst
            // is also expected as soon as the effect has stopped playing. Comparing with 1.0f
            // exactly is fine, since the value is stored as written.
            if (b.timeSeconds < frameEnd || (b.timeSeconds == 1.0f && !effect.IsPlaying())) {
                expected += static_cast<std::size_t>(b.count);
            }
        }
        ASSERT_EQ(effect.ParticleCount(), expected)
            << "frame " << frame << " [" << frameStart << ", " << frameEnd << ")";
        frameStart = frameEnd;
    }
    // 13 + 5 + 7 + 2, with no burst lost or fired twice in the ten frames after the cycle ended.
    EXPECT_EQ(effect.ParticleCount(), 27u);
    // The particles of a burst were born at its time: their age counts from it.
    const double now = engine.GetTime().time;
    std::vector<float> ages;
    // The ages are searched as a set, so the test does not depend on where in storage a burst's
    // particles end up.
    for (const Particle& p : effect.Particles()) ages.push_back(p.age);
    for (const double bornAt : {0.0, 0.105, 0.505}) {
        const auto age = static_cast<float>(now - bornAt);
        EXPECT_TRUE(std::any_of(ages.begin(), ages.end(),
                                [&](float a) { return std::abs(a - age) < 1e-4f; }))
            << "no particle born at " << bornAt;
    }
}

TEST(ParticleSystem, BurstsRepeatEveryCycleOfALoopingEffect) {
    Engine engine;
    ParticleSettings s = QuietSettings();
    s.main.looping = true;
    s.main.durationSeconds = 0.5f;
    s.main.startLifetime = FloatRange::Constant(10.0f);
    s.emission.bursts = {{0.0f, 5}, {0.25f + 0.005f, 1}};
    ParticleSystem& effect = AddEffect(engine, "bubbles", s);
    effect.Play();
    StepFrames(engine, 72);  // 1.2 s: cycles begin at 0, 0.5 and 1.0
    // The burst at 0 fires in all three cycles. The later one fires at 0.255 and 0.755, but its
    // third time, 1.255, is past the 1.2 s simulated, so the total is 17.
    EXPECT_EQ(effect.ParticleCount(), 3u * 5u + 2u);
    EXPECT_TRUE(effect.IsPlaying());
}

TEST(ParticleSystem, RateOverTimeEmitsItsCountOverASecond) {
    // The rates run from far below one particle per frame to ten per frame, so both the carrying
    // over of fractions and several births in one frame are covered.
    for (const float rate : {1.0f, 10.0f, 50.0f, 123.0f, 600.0f}) {
        Engine engine;
        ParticleSettings s = StreamSettings(rate, 5.0f);
        // The fixture's limit of 100 would cut off the two highest rates.
        s.main.maxParticles = 1000;
        ParticleSystem& effect = AddEffect(engine, "spray", s);
        effect.Play();
        StepFrames(engine, 60);
        EXPECT_NEAR(static_cast<double>(effect.ParticleCount()), rate, 1.0) << "rate " << rate;
    }
}

TEST(ParticleSystem, ParticlesBornWithinAFrameAreSpreadOverIt) {
    Engine engine;
    ParticleSystem& effect = AddEffect(engine, "spray", StreamSettings(600.0f, 5.0f));
    effect.Play();
    engine.Step(kFrame);
    ASSERT_EQ(effect.ParticleCount(), 10u);
    std::vector<float> ages;
    for (const Particle& p : effect.Particles()) ages.push_back(p.age);
    // Sorted so that the check does not rely on storage order. The ages should then rise from 0 to
    // 9/600 = 0.015 s.
    std::sort(ages.begin(), ages.end());
    // One every 1/600 s, the last one just born at the end of the frame.
    for (std::size_t i = 0; i < ages.size(); ++i) {
        EXPECT_NEAR(ages[i], static_cast<float>(i) / 600.0f, 1e-5f) << i;
    }
}

TEST(ParticleSystem, ParticlesFlyAsTheirSpeedGravityAndLifetimePredict) {
    struct Case {
        float speed;
        float gravityModifier;
        Vec3 euler;
    };
    // In turn: gravity alone, speed alone, both together, and both with a rotation about all three
    // axes.
    const Case cases[] = {
        {0.0f, 1.0f, {0, 0, 0}},
        {4.0f, 0.0f, {-90, 0, 0}},
        {6.5f, 1.0f, {-60, 30, 0}},
        {3.0f, 2.5f, {20, 200, 45}},
    };
    const Vec3 gravity(0.0f, -9.81f, 0.0f);
    for (const Case& c : cases) {
        Engine engine;
        ParticleSettings s = QuietSettings();
        s.main.startSpeed = FloatRange::Constant(c.speed);
        s.main.gravityModifier = c.gravityModifier;
        // 0.99 s falls between frame 59 (about 0.983 s) and frame 60 (1.0 s), so the frame of
        // death does not hang on rounding.
        s.main.startLifetime = FloatRange::Constant(0.99f);
        s.main.simulationSpace = SimulationSpace::World;
        s.emission.bursts = {{0.0f, 1}};
        ParticleSystem& effect = AddEffect(engine, "splash", s);
        Transform& t = effect.GetTransform();
        t.SetPosition({1.0f, 2.0f, 3.0f});
        t.SetEulerAngles(c.euler);
        const Vec3 start = t.Position();
        // Particles leave a point emitter along the node's forward axis. World space and an
        // unmoving node keep this start velocity valid for the whole flight.
        const Vec3 v0 = t.Forward() * c.speed;
        const Vec3 g = gravity * c.gravityModifier;
        effect.Play();
        for (int frame = 1; frame <= 59; ++frame) {
            engine.Step(kFrame);
            ASSERT_EQ(effect.ParticleCount(), 1u) << "frame " << frame;
            const Particle& p = effect.Particles()[0];
            EXPECT_NEAR(p.age, frame * kFrame, 1e-5f);
            // The path is compared with the exact parabola at the particle's own age. Simple
            // stepping that adds gravity to the velocity and then moves would drift by half of g *
            // frame * age, about 0.08 m after 59 frames at normal gravity, far outside the 1e-3
            // tolerance.
            const Vec3 expected = start + v0 * p.age + g * (0.5f * p.age * p.age);
            const Vec3 velocity = v0 + g * p.age;
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(p.position[axis], expected[axis], 1e-3f) << "frame " << frame;
                EXPECT_NEAR(p.velocity[axis], velocity[axis], 1e-3f) << "frame " << frame;
            }
        }
        // 60 frames make 1.0 s, past the 0.99 s lifetime.
        engine.Step(kFrame);
        EXPECT_EQ(effect.ParticleCount(), 0u);
    }
}

TEST(ParticleSystem, ANonLoopingEffectStopsAfterItsDurationAndEndsWithItsLastParticle) {
    Engine engine;
    ParticleSettings s = StreamSettings(40.0f, 0.3f);
    s.main.looping = false;
    s.main.durationSeconds = 0.5f;
    ParticleSystem& effect = AddEffect(engine, "shine", s);
    effect.Play();
    std::size_t previous = 0;
    bool stopped = false;
    int frame = 0;
    // Runs until the effect reports its own end. The limit of 120 frames, 2 s, keeps a
    // never-ending effect from hanging the test.
    for (; frame < 120 && effect.IsAlive(); ++frame) {
        engine.Step(kFrame);
        const double now = engine.GetTime().time;
        // The small margin leaves out the frame that lands on 0.5 s, where rounding decides
        // whether the cycle is over.
        if (now < 0.5 - 1e-6) {
            EXPECT_TRUE(effect.IsPlaying()) << now;
        }
        // The first frame seen as stopped is not compared, because the last births of the cycle
        // may fall within that same frame. From the next one on, the count may only fall.
        if (!effect.IsPlaying()) {
            if (stopped) {
                EXPECT_LE(effect.ParticleCount(), previous) << "born after the end";
            }
            stopped = true;
        }
        previous = effect.ParticleCount();
    }
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(effect.IsAlive());
    EXPECT_EQ(effect.ParticleCount(), 0u);
    // The cycle ends at 0.5 s and its last particle (born just before) lives 0.3 s more.
    EXPECT_NEAR(engine.GetTime().time, 0.8, 1.5 * kFrame);
    // Another half second, the length of a whole cycle, shows that a finished effect does not
    // start again by itself.
    StepFrames(engine, 30);
    EXPECT_EQ(effect.ParticleCount(), 0u);
    EXPECT_FALSE(effect.IsPlaying());
}

TEST(ParticleSystem, TheStartDelayHoldsEmissionBack) {
    Engine engine;
    ParticleSettings s = QuietSettings();
    // The delay is 15.3 frames, and the second burst comes at 0.355 s, or 21.3 frames, so neither
    // falls on a frame edge.
    s.main.startDelaySeconds = 0.255f;
    s.main.startLifetime = FloatRange::Constant(10.0f);
    s.emission.bursts = {{0.0f, 3}, {0.1f, 2}};
    ParticleSystem& effect = AddEffect(engine, "sparks", s);
    effect.Play();
    for (int frame = 1; frame <= 40; ++frame) {
        engine.Step(kFrame);
        const double now = engine.GetTime().time;
        // An effect waiting out its delay already counts as playing. The 40 frames end at about
        // 0.67 s, before its one-second cycle is over.
        EXPECT_TRUE(effect.IsPlaying());
        // Burst times count from the end of the delay, not from Play, which puts the second burst
        // at 0.255 + 0.1.
        const std::size_t expected = (now > 0.255 ? 3u : 0u) + (now > 0.355 ? 2u : 0u);
        ASSERT_EQ(effect.ParticleCount(), expected) << now;
    }
    const float oldest =
        std::max_element(effect.Particles().begin(), effect.Particles().end(),
                         [](const Particle& a, const Particle& b) { return a.age < b.age; })
            ->age;
    // The oldest particle comes from the burst at 0, so its age is about 0.667 - 0.255 = 0.412 s.
    // It is measured from the exact end of the delay rather than from the start of that frame.
    EXPECT_NEAR(oldest, engine.GetTime().time - 0.255, 1e-4);
}

TEST(ParticleSystem, TheSameSeedGivesTheSameParticles) {
    // Runs one whole engine per seed and returns the particles by value. They have to be copied
    // out, because the engine and the storage behind Particles() are gone when the lambda returns.
    auto run = [](std::uint64_t seed) {
        Engine engine(seed);
        ParticleSettings s = StreamSettings(90.0f, 1.0f);
        s.main.startLifetime = FloatRange::Between(0.5f, 1.5f);
        s.main.startSpeed = FloatRange::Between(1.0f, 4.0f);
        s.main.startSize = FloatRange::Between(0.1f, 0.3f);
        s.main.startColor = ColorRange::Between(Color{1, 0, 0, 1}, Color{0, 0, 1, 1});
        s.main.gravityModifier = 0.3f;
        s.shape.type = EmitterShape::Sphere;
        s.shape.radius = 0.5f;
        s.emission.bursts = {{0.2f, 30}};
        // Copied after the ranges and the burst are set, so the second effect differs from the
        // first only in its shape.
        ParticleSettings cone = s;
        cone.shape.type = EmitterShape::Cone;
        cone.shape.angleDegrees = 35.0f;
        ParticleSystem& a = AddEffect(engine, "bubbles", s);
        ParticleSystem& b = AddEffect(engine, "spray", cone);
        a.Play();
        b.Play();
        StepFrames(engine, 45);
        std::vector<Particle> out(a.Particles().begin(), a.Particles().end());
        out.insert(out.end(), b.Particles().begin(), b.Particles().end());
        return out;
    };
    const std::vector<Particle> first = run(7);
    const std::vector<Particle> again = run(7);
    const std::vector<Particle> other = run(8);
    ASSERT_EQ(first.size(), again.size());
    ASSERT_GT(first.size(), 50u);
    // Unequal counts are already a difference. They must also stop the element comparison below,
    // since other may be shorter than first and other[i] would then read past its end.
    bool differs = first.size() != other.size();
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Strict equality, without a tolerance: the same seed has to repeat each value bit for
        // bit.
        EXPECT_EQ(first[i].position, again[i].position) << i;
        EXPECT_EQ(first[i].velocity, again[i].velocity) << i;
        EXPECT_EQ(first[i].color, again[i].color) << i;
        EXPECT_EQ(first[i].size, again[i].size) << i;
        EXPECT_EQ(first[i].lifetime, again[i].lifetime) << i;
        if (!differs && first[i].position != other[i].position) differs = true;
    }
    EXPECT_TRUE(differs);
}

TEST(ParticleSystem, ShapesPlaceAndAimParticlesInsideThemselves) {
    struct Case {
        EmitterShape shape;
        float angleDegrees;
        float radius;
        Vec3 box;
    };
    const Case cases[] = {
        {EmitterShape::Point, 0.0f, 0.0f, {}},
        {EmitterShape::Sphere, 0.0f, 0.75f, {}},
        {EmitterShape::Cone, 30.0f, 0.4f, {}},
        {EmitterShape::Cone, 0.0f, 0.0f, {}},
        {EmitterShape::Box, 0.0f, 0.0f, {2.0f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        Engine engine;
        ParticleSettings s = QuietSettings();
        s.main.startSpeed = FloatRange::Constant(2.0f);
        s.main.startLifetime = FloatRange::Constant(10.0f);
        // The burst of 400 needs a limit above the fixture's 100. That many samples also make it
        // very likely that some land near a cone's rim.
        s.main.maxParticles = 500;
        s.shape = {c.shape, c.angleDegrees, c.radius, c.box};
        s.emission.bursts = {{0.0f, 400}};
        ParticleSystem& effect = AddEffect(engine, "shape", s);
        Transform& t = effect.GetTransform();
        t.SetPosition({0.0f, 1.0f, -2.0f});
        // The node is moved and turned so that a shape placed in world space instead of the node's
        // space would fail the checks.
        t.SetEulerAngles({-90.0f, 0.0f, 0.0f});
        effect.Play();
        engine.Step(kFrame);
        ASSERT_EQ(effect.ParticleCount(), 400u);
        // The cosine falls as the angle grows, so staying inside a 30 degree cone means a forward
        // part of at least cos 30, about 0.866.
        const float cosAngle = std::cos(glm::radians(c.angleDegrees)) - 1e-5f;
        float widest = 0.0f;
        for (const Particle& p : effect.Particles()) {
            // Dividing by the start speed of 2 leaves a unit vector, as long as nothing has
            // changed the speed since birth. The length check below confirms it.
            const Vec3 direction = t.InverseTransformDirection(p.velocity) / 2.0f;
            // Where it was born: it has flown for its age at 2 m/s.
            const Vec3 local = t.InverseTransformPoint(p.position) - direction * (2.0f * p.age);
            EXPECT_NEAR(glm::length(direction), 1.0f, 1e-4f);
            switch (c.shape) {
                case EmitterShape::Point:
                    EXPECT_LT(glm::length(local), 1e-4f);
                    EXPECT_GT(direction.z, 1.0f - 1e-5f);
                    break;
                case EmitterShape::Sphere:
                    EXPECT_LE(glm::length(local), c.radius + 1e-5f);
                    // Sphere particles fly straight out from the centre. Very near the centre that
                    // direction is poorly defined and normalising would magnify rounding errors,
                    // so those particles are skipped.
                    if (glm::length(local) > 1e-3f) {
                        EXPECT_GT(glm::dot(glm::normalize(local), direction), 1.0f - 1e-3f);
                    }
                    break;
                case EmitterShape::Cone:
                    // A cone's particles start on a flat disc of the given radius at the node, not
                    // somewhere along the cone's length.
                    EXPECT_NEAR(local.z, 0.0f, 1e-5f);
                    EXPECT_LE(glm::length(local), c.radius + 1e-5f);
                    EXPECT_GE(direction.z, cosAngle);
                    break;
                case EmitterShape::Box:
                    // The box is given by its full side lengths, so a side of 2.0 allows births
                    // from -1.0 to 1.0.
                    for (int axis = 0; axis < 3; ++axis) {
                        EXPECT_LE(std::abs(local[axis]), 0.5f * c.box[axis] + 1e-5f);
                    }
                    EXPECT_GT(direction.z, 1.0f - 1e-5f);
                    break;
            }
            // Rounding can push direction.z slightly above 1, where acos gives NaN, hence the min.
            widest = std::max(widest, std::acos(std::min(1.0f, direction.z)));
        }
        // A cone's rim reaches (nearly) its angle.
        if (c.shape == EmitterShape::Cone) {
            // For the 30 degree cone, at least one of the 400 must lean out more than 27 degrees.
            // For the zero cone the bound falls just below zero, so perfectly straight flight
            // passes.
            EXPECT_GT(widest, glm::radians(c.angleDegrees) * 0.9f - 1e-5f);
        }
    }
}

TEST(ParticleSystem, ColourAndSizeFollowTheirLifetimeCurves) {
    Engine engine;
    ParticleSettings s = QuietSettings();
    s.main.startColor = ColorRange::Constant(Color{1.0f, 0.5f, 0.5f, 1.0f});
    s.main.startSize = FloatRange::Constant(0.4f);
    s.main.startLifetime = FloatRange::Constant(2.0f);
    // The colour curve is multiplied into the start colour, not put in its place. Halfway through
    // life blue is 0.5 * 0.75 = 0.375, and green stays at 0.5 because its factor is 1 at both
    // ends.
    s.colorOverLifetime = {true, Color{1, 1, 1, 1}, Color{0, 1, 0.5f, 0}};
    s.sizeOverLifetime = {true, 1.0f, 3.0f};
    s.emission.bursts = {{0.0f, 1}};
    ParticleSystem& effect = AddEffect(engine, "confetti", s);
    effect.Play();
    // 110 frames are about 1.83 s, inside the 2 s lifetime, so there is a particle at index 0 in
    // each pass.
    for (int frame = 1; frame <= 110; ++frame) {
        engine.Step(kFrame);
        const Particle& p = effect.Particles()[0];
        const float t = p.age / 2.0f;
        EXPECT_NEAR(p.color.r, 1.0f - t, 1e-5f);
        EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);
        EXPECT_NEAR(p.color.b, 0.5f * (1.0f - 0.5f * t), 1e-5f);
        EXPECT_NEAR(p.color.a, 1.0f - t, 1e-5f);
        // Halfway through life the factor is 2, giving a size of 0.8.
        EXPECT_NEAR(p.size, 0.4f * (1.0f + 2.0f * t), 1e-5f);
        // The start size is kept unscaled, so each frame's size can be computed from it afresh
        // instead of compounding on the last one.
        EXPECT_EQ(p.startSize, 0.4f);
    }
}

TEST(ParticleSystem, TheCapacityIsNeverExceededNorReallocated) {
    Engine engine;
    ParticleSettings s = StreamSettings(1000.0f, 5.0f);
    s.main.maxParticles = 25;
    // Both the rate and the bursts ask for far more than 25. The second burst hits an already full
    // effect, and a million requested births must neither grow the storage nor overrun it.
    s.emission.bursts = {{0.0f, 100}, {0.5f, 1000000}};
    ParticleSystem& effect = AddEffect(engine, "fountain", s);
    EXPECT_EQ(effect.Capacity(), 25u);
    // Taken before Play, while the effect is still empty: the storage is already there, and the
    // loop checks that it stays at this address.
    const Particle* storage = effect.Particles().data();
    effect.Play();
    for (int frame = 0; frame < 90; ++frame) {
        engine.Step(kFrame);
        ASSERT_LE(effect.ParticleCount(), 25u);
        ASSERT_EQ(effect.Particles().data(), storage);
    }
    EXPECT_EQ(effect.ParticleCount(), 25u);

    // A new capacity is taken up at the next frame, keeping what fits.
    effect.settings.main.maxParticles = 10;
    engine.Step(kFrame);
    EXPECT_EQ(effect.Capacity(), 10u);
    EXPECT_EQ(effect.ParticleCount(), 10u);
}

TEST(ParticleSystem, WorldSpaceParticlesStayPutAndLocalSpaceOnesMoveWithTheNode) {
    for (const SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
        Engine engine;
        Node& boat = engine.GetScene().CreateNode("boat");
        ParticleSettings s = QuietSettings();
        s.main.simulationSpace = space;
        s.main.startLifetime = FloatRange::Constant(10.0f);
        s.main.startSpeed = FloatRange::Constant(1.0f);
        s.shape = {EmitterShape::Cone, 40.0f, 0.5f, {}};
        s.emission.bursts = {{0.0f, 20}};
        // The effect hangs under the boat, so it is moved through its parent, not directly.
        ParticleSystem& effect = AddEffect(engine, "wake", s, &boat);
        effect.GetTransform().SetLocalPosition({0.0f, 0.0f, -1.0f});
        effect.Play();
        engine.Step(kFrame);
        // A reference, so it follows the node. The inverse transforms below use the pose before
        // the move, and TransformPoint after the move uses the new one.
        const Transform& t = effect.GetTransform();
        std::vector<Vec3> local;
        std::vector<Vec3> world;
        std::vector<Vec3> localVelocity;
        for (const Particle& p : effect.Particles()) {
            world.push_back(p.position);
            local.push_back(t.InverseTransformPoint(p.position));
            localVelocity.push_back(t.InverseTransformDirection(p.velocity));
        }

        // Moved and turned together, so that following only the position or only the rotation
        // would be noticed.
        boat.GetTransform().SetPosition({5.0f, 0.0f, 2.0f});
        boat.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
        engine.Step(0.0f);  // no time passes: only the node moved
        const auto particles = effect.Particles();
        ASSERT_EQ(particles.size(), 20u);
        for (std::size_t i = 0; i < particles.size(); ++i) {
            const Particle& p = particles[i];
            // Positions are read in world space in both modes. World particles must be where they
            // were, while local ones must keep their place relative to the node and so appear at
            // its new pose.
            const Vec3 expected =
                space == SimulationSpace::World ? world[i] : t.TransformPoint(local[i]);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(p.position[axis], expected[axis], 1e-4f) << i;
            }
            // The velocity of a local particle has to turn with the node as well, or it would fly
            // off in the old direction.
            if (space == SimulationSpace::Local) {
                const Vec3 v = t.InverseTransformDirection(p.velocity);
                for (int axis = 0; axis < 3; ++axis) {
                    EXPECT_NEAR(v[axis], localVelocity[i][axis], 1e-4f) << i;
                }
            }
        }
    }
}

TEST(ParticleSystem, NewParticlesAreBornWhereTheNodeIsAtTheEndOfTheFrame) {
    Engine engine;
    ParticleSettings s = QuietSettings();
    s.main.simulationSpace = SimulationSpace::World;
    s.emission.bursts = {{0.0f, 1}};
    ParticleSystem& splash = AddEffect(engine, "splash", s);
    // Moved to where the magnet hit the water, then played, as a throw does.
    splash.GetTransform().SetPosition({2.0f, 0.05f, 7.0f});
    splash.Play();
    engine.Step(kFrame);
    ASSERT_EQ(splash.ParticleCount(), 1u);
    // The fixture's start speed is zero, so the particle has not left its birthplace and the
    // position can be compared exactly.
    EXPECT_EQ(splash.Particles()[0].position, Vec3(2.0f, 0.05f, 7.0f));
}

TEST(ParticleSystem, UnsoundSettingsAreReportedOncePerPlayAndReadSafely) {
    Engine engine;
    auto sink = std::make_unique<RecordingLogSink>();
    // Kept before ownership moves to the engine's log, since sink is null afterwards. The
    // reference is valid while the log holds this sink.
    RecordingLogSink& log = *sink;
    engine.Log().SetSink(std::move(sink));
    const float nan = std::numeric_limits<float>::quiet_NaN();

    ParticleSettings s = QuietSettings();
    // A looping cycle of zero length is a special danger: code that walks cycle by cycle would
    // make no progress and the step would not return.
    s.main.durationSeconds = 0.0f;
    s.main.looping = true;
    s.main.maxParticles = -5;
    s.main.startSpeed = FloatRange::Between(1.0f, nan);
    s.main.startLifetime = FloatRange::Constant(-1.0f);
    s.emission.rateOverTime = nan;
    s.emission.bursts = {{0.0f, -3}, {nan, 4}};
    s.shape.angleDegrees = 270.0f;
    ParticleSystem& effect = AddEffect(engine, "broken", s);
    // A negative limit reads as zero already when the component is added, before any Play.
    EXPECT_EQ(effect.Capacity(), 0u);
    effect.Play();
    StepFrames(engine, 30);
    EXPECT_EQ(effect.ParticleCount(), 0u);
    // Unsound settings cost the effect its particles but not its playing state.
    EXPECT_TRUE(effect.IsPlaying());
    // Each message names the effect first and then the setting. Bursts are named by their index in
    // the list, starting from 0.
    for (const char* fragment :
         {"'broken': duration", "'broken': max particles -5", "'broken': start speed",
          "'broken': start lifetime", "'broken': rate over time", "'broken': burst 0 count -3",
          "'broken': burst 1 time", "'broken': cone angle 270"}) {
        EXPECT_TRUE(log.Contains(fragment)) << fragment;
    }
    const std::size_t lines = log.Lines().size();
    StepFrames(engine, 30);
    EXPECT_EQ(log.Lines().size(), lines) << "reported again without a new Play";

    // Mended settings run as they say, with nothing more to report.
    effect.Stop();
    // The whole struct is replaced while the effect is stopped, which also brings the limit back
    // from -5 to the fixture's 100. 30 a second over half a second then gives about 15 particles.
    effect.settings = StreamSettings(30.0f, 1.0f);
    effect.Play();
    StepFrames(engine, 30);
    EXPECT_NEAR(static_cast<double>(effect.ParticleCount()), 15.0, 1.0);
    // This Play had nothing unsound to find, so the total is still that of the first report.
    EXPECT_EQ(log.Lines().size(), lines);
}

TEST(ParticleSystem, NonFiniteStartValuesNeverReachTheParticles) {
    Engine engine;
    engine.Log().SetSink(std::make_unique<RecordingLogSink>());
    const float inf = std::numeric_limits<float>::infinity();
    // Rate and lifetime stay sound so that particles really are born. The size check before the
    // loop then makes sure the loop has something to test.
    ParticleSettings s = StreamSettings(60.0f, 1.0f);
    s.main.startSize = FloatRange::Constant(inf);
    s.main.startSpeed = FloatRange::Constant(-inf);
    s.main.gravityModifier = inf;
    s.main.startColor = ColorRange::Constant(Color{inf, 0, 0, 1});
    s.shape.radius = inf;
    ParticleSystem& effect = AddEffect(engine, "broken", s);
    effect.Play();
    StepFrames(engine, 20);
    ASSERT_GT(effect.ParticleCount(), 0u);
    for (const Particle& p : effect.Particles()) {
        // isfinite rejects NaN as well as infinity, which matters because an infinite factor times
        // zero gives NaN.
        EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) &&
                    std::isfinite(p.position.z));
        EXPECT_TRUE(std::isfinite(p.size));
        EXPECT_TRUE(std::isfinite(p.color.r));
    }
}

}  // namespace
}  // namespace engine
