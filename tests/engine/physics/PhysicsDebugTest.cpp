/*
 * Checks the debug views of the physics world: the log of recent ray and sphere casts, and the
 * list of overlapping collider pairs. Casts enter the log only while recording is switched on, and
 * are read back newest first, with index 0 the latest. Overlaps are gathered by a step, so a pair
 * shows up or goes away only after the engine has stepped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/PhysicsDebug.h"
#include "engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using namespace physics_test;

// A 1 m box at the origin.
struct CastScene {
    CastScene() {
        Node& node = engine.GetScene().CreateNode("box");
        box = &node.AddComponent<BoxCollider>(Vec3(1.0f));
    }
    Engine engine;
    BoxCollider* box = nullptr;
    // Must stay declared below engine, since members initialise in declaration order and this one
    // is built from it.
    PhysicsWorld& world = PhysicsWorld::Of(engine);
};

TEST(PhysicsDebug, CastsAreKeptOnlyWhileRecording) {
    CastScene scene;
    scene.world.Raycast({-5, 0, 0}, {1, 0, 0}, 100.0f);
    EXPECT_EQ(scene.world.RecentCasts().Count(), 0u);

    scene.world.SetCastRecording(true);
    // One step before casting, so that the frame stored with each cast reads 1.
    scene.engine.Step(kStep);
    // The direction has length 2 on purpose: the record must keep it as passed, while the hit
    // still lands on the box face at x = -0.5.
    const auto ray = scene.world.Raycast({-5, 0, 0}, {2, 0, 0}, 100.0f, LayerBit(0));
    // Misses: the sphere's lowest point is 3 - 0.25 = 2.75, well above the box top at 0.5. No mask
    // is passed, so the record shows kAllLayers.
    const auto sphere = scene.world.SphereCast({-5, 3, 0}, 0.25f, {1, 0, 0}, 50.0f);
    ASSERT_TRUE(ray.has_value());
    ASSERT_FALSE(sphere.has_value());

    const CastLog& log = scene.world.RecentCasts();
    ASSERT_EQ(log.Count(), 2u);
    const CastRecord& newest = log.Recent(0);
    EXPECT_EQ(newest.kind, CastRecord::Kind::Sphere);
    EXPECT_EQ(newest.origin, Vec3(-5, 3, 0));
    EXPECT_EQ(newest.radius, 0.25f);
    EXPECT_EQ(newest.maxDistance, 50.0f);
    EXPECT_EQ(newest.layerMask, PhysicsWorld::kAllLayers);
    EXPECT_FALSE(newest.hit.has_value());
    EXPECT_EQ(newest.frame, 1u);

    const CastRecord& older = log.Recent(1);
    EXPECT_EQ(older.kind, CastRecord::Kind::Ray);
    EXPECT_EQ(older.direction, Vec3(2, 0, 0));
    EXPECT_EQ(older.layerMask, LayerBit(0));
    ASSERT_TRUE(older.hit.has_value());
    EXPECT_EQ(older.hit->collider.Get(), scene.box);
    EXPECT_FLOAT_EQ(older.hit->point.x, -0.5f);

    scene.world.SetCastRecording(false);
    scene.world.Raycast({-5, 0, 0}, {1, 0, 0}, 100.0f);
    EXPECT_EQ(log.Count(), 2u);
}

TEST(PhysicsDebug, TheLogKeepsTheNewestCastsAndForgetsThemWithTheScene) {
    CastScene scene;
    scene.world.SetCastRecording(true);
    // Five more than fit, so the casts with x = 0 to 4 drop out and the oldest one left has x = 5.
    const int casts = static_cast<int>(CastLog::kCapacity) + 5;
    for (int i = 0; i < casts; ++i) {
        scene.world.Raycast({static_cast<float>(i), 10, 0}, {0, 1, 0}, 1.0f);
    }
    const CastLog& log = scene.world.RecentCasts();
    ASSERT_EQ(log.Count(), CastLog::kCapacity);
    for (std::size_t k = 0; k < log.Count(); ++k) {
        EXPECT_EQ(log.Recent(k).origin.x, static_cast<float>(casts - 1 - static_cast<int>(k)));
    }

    // The same log reference is read after the load: its records go, but the recording switch
    // stays on.
    scene.engine.RegisterScene(0, [](Scene&) {});
    scene.engine.LoadScene(0);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(log.Recording());
}

TEST(PhysicsDebug, OverlapsAreThePairsOfTheLastStep) {
    Engine engine;
    Node& gate = engine.GetScene().CreateNode("gate");
    auto& trigger = gate.AddComponent<BoxCollider>(Vec3(1.0f));
    trigger.SetTrigger(true);
    Node& ball = engine.GetScene().CreateNode("ball");
    auto& ballCollider = ball.AddComponent<SphereCollider>(0.25f);
    ball.AddComponent<Rigidbody>().SetUseGravity(false);
    Node& far = engine.GetScene().CreateNode("far");
    far.GetTransform().SetPosition({10, 0, 0});
    far.AddComponent<SphereCollider>(0.25f);
    far.AddComponent<Rigidbody>().SetUseGravity(false);

    PhysicsWorld& world = PhysicsWorld::Of(engine);
    std::vector<ColliderPair> pairs{{}, {}, {}};  // cleared by the call
    world.CollectOverlaps(pairs);
    EXPECT_TRUE(pairs.empty());

    engine.Step(kStep);
    world.CollectOverlaps(pairs);
    ASSERT_EQ(pairs.size(), 1u);
    // The order of the two colliders within a pair is left open, so either is accepted.
    const bool gateFirst = pairs[0].a.Get() == &trigger;
    EXPECT_EQ(gateFirst ? pairs[0].b.Get() : pairs[0].a.Get(), &ballCollider);
    EXPECT_EQ(gateFirst ? pairs[0].a.Get() : pairs[0].b.Get(), &trigger);

    ball.SetActive(false);
    engine.Step(kStep);
    world.CollectOverlaps(pairs);
    EXPECT_TRUE(pairs.empty());
}

}  // namespace
}  // namespace engine
