#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/physics/internal/RandomScene.h"
#include "engine/physics/internal/WorldProbe.h"

namespace engine {
namespace {

using namespace physics_test;

std::string Describe(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string text;
    for (const auto& [a, b] : pairs) text += a + "|" + b + " ";
    return text;
}

// Moving bodies keep their larger bounds for several steps and find their pairs only when
// they leave them; objects made or moved between steps find theirs before the pairs are
// next read. Whatever the churn, no two objects whose own bounds overlap may lack a pair,
// after a step or between steps.
TEST(Broadphase, EveryTwoObjectsWhoseBoundsOverlapHaveAPair) {
    for (unsigned seed : {21u, 22u, 23u}) {
        RandomScene scene(seed);
        PhysicsWorld& world = PhysicsWorld::Of(scene.engine);
        for (int step = 0; step < 120; ++step) {
            scene.Churn();
            const auto between = WorldProbe::MissingPairs(world);
            ASSERT_TRUE(between.empty())
                << "seed " << seed << " before step " << step << ": " << Describe(between);
            scene.engine.Step(kStep);
            const auto after = WorldProbe::MissingPairs(world);
            ASSERT_TRUE(after.empty())
                << "seed " << seed << " after step " << step << ": " << Describe(after);
        }
    }
}

// A level is built with every node at the origin and its pieces put in place afterwards:
// the pieces must not all pair with each other on the way.
TEST(Broadphase, ObjectsMadeAtOneSpotAndMovedApartDoNotPair) {
    Engine engine;
    std::vector<Node*> pieces;
    for (int i = 0; i < 60; ++i) {
        Node& node = engine.GetScene().CreateNode("piece" + std::to_string(i));
        node.AddComponent<BoxCollider>(Vec3(0.5f));
        if (i % 2 == 0) node.AddComponent<Rigidbody>().SetUseGravity(false);
        pieces.push_back(&node);
    }
    for (int i = 0; i < 60; ++i) {
        pieces[static_cast<std::size_t>(i)]->GetTransform().SetPosition(
            {3.0f * static_cast<float>(i % 8), 0.0f, 3.0f * static_cast<float>(i / 8)});
    }
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    engine.Step(kStep);
    EXPECT_EQ(WorldProbe::BroadphasePairs(world), 0u);
    EXPECT_TRUE(WorldProbe::MissingPairs(world).empty());

    // Put two of them together: they pair.
    pieces[0]->GetTransform().SetPosition(pieces[1]->GetTransform().Position() + Vec3(0.3f, 0, 0));
    engine.Step(kStep);
    EXPECT_EQ(WorldProbe::BroadphasePairs(world), 1u);
}

}  // namespace
}  // namespace engine
