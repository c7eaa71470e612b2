#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/internal/RandomScene.h"
#include "engine/physics/internal/WorldProbe.h"

namespace engine {
namespace {

using namespace physics_test;

// The walk through the broadphase must report what the same tests report when cast
// against every collider: the same collider (or, where two lie equally near, the same
// distance), point, normal, triangle and texture coordinate. Only the order in which the
// colliders are tried differs, so the answers are the same numbers.
void ExpectSameHit(const std::optional<RaycastHit>& walked,
                   const std::optional<RaycastHit>& exhaustive, const std::string& what) {
    ASSERT_EQ(walked.has_value(), exhaustive.has_value()) << what;
    if (!walked.has_value()) return;
    EXPECT_EQ(walked->distance, exhaustive->distance) << what;
    if (walked->collider != exhaustive->collider) return;  // a tie
    EXPECT_EQ(walked->point, exhaustive->point) << what;
    EXPECT_EQ(walked->normal, exhaustive->normal) << what;
    EXPECT_EQ(walked->triangleIndex, exhaustive->triangleIndex) << what;
    EXPECT_EQ(walked->hasTextureCoord, exhaustive->hasTextureCoord) << what;
    EXPECT_EQ(walked->textureCoord, exhaustive->textureCoord) << what;
}

TEST(Casts, WalkingTheBroadphaseFindsWhatCastingAgainstEveryColliderFinds) {
    const std::uint32_t masks[] = {PhysicsWorld::kAllLayers, LayerBit(0) | LayerBit(1), LayerBit(2),
                                   LayerBit(3), 0u};
    for (unsigned seed : {11u, 12u, 13u}) {
        RandomScene scene(seed);
        PhysicsWorld& world = PhysicsWorld::Of(scene.engine);
        std::mt19937 rng(seed);
        const auto uniform = [&rng](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(rng);
        };
        int rayHits = 0;
        int sphereHits = 0;
        for (int step = 0; step < 30; ++step) {
            scene.Churn();
            scene.engine.Step(kStep);
            for (int i = 0; i < 60; ++i) {
                const Vec3 origin(uniform(-8, 8), uniform(-8, 8), uniform(-8, 8));
                const Vec3 direction(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
                const float length = i % 10 == 0 ? 1e6f : uniform(0.5f, 41.0f);
                const std::uint32_t mask = masks[static_cast<std::size_t>(i) % 5];
                const std::string what = "seed " + std::to_string(seed) + " step " +
                                         std::to_string(step) + " cast " + std::to_string(i);
                const auto ray = world.Raycast(origin, direction, length, mask);
                ExpectSameHit(ray,
                              WorldProbe::ExhaustiveRaycast(world, origin, direction, length, mask,
                                                            WorldProbe::Tests::Same),
                              what + " ray");
                if (ray.has_value()) ++rayHits;
                const float radius = uniform(0.05f, 0.6f);
                const auto sphere = world.SphereCast(origin, radius, direction, length, mask);
                ExpectSameHit(sphere,
                              WorldProbe::ExhaustiveSphereCast(world, origin, radius, direction,
                                                               length, mask),
                              what + " sphere");
                if (sphere.has_value()) ++sphereHits;
            }
        }
        // Enough hits to mean something (a fifth of the casts have no layer to see).
        EXPECT_GT(rayHits, 50) << "seed " << seed;
        EXPECT_GT(sphereHits, 100) << "seed " << seed;
    }
}

// A sphere swept past triangle meshes tries only the triangles its path comes near, nearest
// first; its answer must be the library's sweep of every triangle of every mesh to the
// bit: the same collider, distance, point and normal. The meshes lie in a tight cluster
// (as a find's mud pieces do), scaled unevenly, turned, static and kinematic, with the
// degenerate corner triangles a latitude-longitude sphere has at its poles, a flat quad
// and a cube; the casts come from every side, many of them grazing an edge of the
// cluster, some starting inside it, some as long as a chisel's strike.
TEST(Casts, ASphereSweptPastMeshesHitsWhatTheLibrarysSweepOfEveryTriangleHits) {
    Engine engine;
    std::mt19937 rng(5);
    const auto uniform = [&rng](float lo, float hi) { return Draw(rng, lo, hi); };
    const std::vector<Node*> kinematic = MakeMeshCluster(
        engine.GetScene(), rng,
        {MakeSphere(0.15f, 12, 8), MakeSphere(0.1f, 24, 12), MakeQuad(), MakeCube(0.3f)}, 14, 0.35f,
        3);
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    int hits = 0;
    int misses = 0;
    for (int step = 0; step < 6; ++step) {
        for (Node* node : kinematic) TurnAtRandom(*node, rng);
        engine.Step(kStep);
        for (int i = 0; i < 40; ++i) {
            // Aimed past the cluster's middle by up to a little more than its size.
            const Vec3 toward =
                glm::normalize(Vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
            const Vec3 aside = glm::normalize(glm::cross(
                toward, glm::normalize(Vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)))));
            const float start = i % 8 == 0 ? uniform(0.0f, 0.3f) : uniform(0.5f, 3.0f);
            const Vec3 origin = -toward * start + aside * uniform(0.0f, 1.2f);
            const float radius = i % 5 == 0 ? uniform(0.005f, 0.03f) : uniform(0.05f, 0.3f);
            const float length = i % 4 == 0 ? 100.0f : uniform(0.5f, 8.0f);
            const std::string what = "step " + std::to_string(step) + " cast " + std::to_string(i);
            const auto trimmed = world.SphereCast(origin, radius, toward, length);
            ExpectSameHit(trimmed,
                          WorldProbe::ExhaustiveSphereCast(world, origin, radius, toward, length,
                                                           PhysicsWorld::kAllLayers,
                                                           WorldProbe::Tests::General),
                          what);
            ExpectSameHit(trimmed,
                          WorldProbe::ExhaustiveSphereCast(world, origin, radius, toward, length,
                                                           PhysicsWorld::kAllLayers),
                          what + " (every collider)");
            (trimmed.has_value() ? hits : misses) += 1;
        }
    }
    // Both outcomes, many times over.
    EXPECT_GT(hits, 60);
    EXPECT_GT(misses, 20);
}

// A mesh collider switched on in the middle of play (a find's mud when the chisel comes)
// finds its triangle tree built when it was made, shares it with the other colliders of
// its mesh, and answers casts exactly as a collider enabled from the start does.
TEST(Casts, AMeshColliderSwitchedOnLaterUsesTheFormsBuiltWhenItWasMade) {
    const MeshPtr lump = MakeSphere(1.0f, 24, 12);
    Engine late;
    Node& mud = late.GetScene().CreateNode("mud");
    auto& collider = mud.AddComponent<MeshCollider>(lump);
    collider.SetEnabled(false);
    PhysicsWorld& world = PhysicsWorld::Of(late);
    EXPECT_TRUE(WorldProbe::MeshFormsBuiltAhead(world, collider));
    EXPECT_FALSE(world.SphereCast({0.1f, 0.2f, -5.0f}, 0.3f, {0, 0, 1}, 10.0f).has_value());

    Engine early;
    early.GetScene().CreateNode("mud").AddComponent<MeshCollider>(lump);
    PhysicsWorld& reference = PhysicsWorld::Of(early);
    late.Step(kStep);
    early.Step(kStep);
    collider.SetEnabled(true);
    EXPECT_TRUE(WorldProbe::MeshFormsBuiltAhead(world, collider));
    auto& twin = late.GetScene().CreateNode("twin").AddComponent<MeshCollider>(lump);
    twin.GetTransform().SetPosition({0, 0, 30});
    EXPECT_TRUE(WorldProbe::MeshFormsBuiltAhead(world, twin));
    const Vec3 origins[] = {{0.1f, 0.2f, -5.0f}, {-0.7f, 0.4f, -3.0f}, {0.0f, 0.99f, -2.0f}};
    for (const Vec3& origin : origins) {
        for (const float radius : {0.0f, 0.05f, 0.3f}) {
            const std::string what = "radius " + std::to_string(radius);
            ExpectSameHit(world.SphereCast(origin, radius, {0, 0, 1}, 10.0f),
                          reference.SphereCast(origin, radius, {0, 0, 1}, 10.0f), what);
        }
    }

    // Given another mesh, it builds that one's forms at once.
    collider.SetMesh(MakeCube(1.5f));
    EXPECT_TRUE(WorldProbe::MeshFormsBuiltAhead(world, collider));
    const auto hit = world.Raycast({0, 0, -5}, {0, 0, 1}, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 5.0f - 0.75f, 1e-5f);
}

}  // namespace
}  // namespace engine
