/*
 * Checks ray casts and sphere casts against boxes, spheres and meshes placed on scene nodes,
 * comparing each result with values worked out from the geometry. A test builds its own Engine,
 * adds colliders to nodes, fetches the world with PhysicsWorld::Of and casts; the cast returns an
 * optional hit that is empty when nothing is met. Most casts run with no step before them, so they
 * also rely on the world picking up poses, scales, layers and enabled states by itself. Step is
 * called only where a shove, trigger events or colliders without a usable shape are being tested.
 * Unless a test sets a size, its boxes are unit cubes, which is where faces half a unit from the
 * centre come from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using namespace physics_test;

// Compares axis by axis with an absolute tolerance. The checks do not stop at the first mismatch,
// so one run shows which of the three components are off.
void ExpectVec(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The expected texture coordinate comes straight from the local point: the quad spans -1 to 1 and
// its coordinates span 0 to 1, so local (0.3, -0.5) must give (0.65, 0.25). Getting this right
// needs the hit triangle's three corners weighted by where the ray met it, under rotation, stretch
// and mirroring.
TEST(Raycast, TextureCoordinateOnAQuadIsInterpolatedAcrossTheHitTriangle) {
    struct Case {
        const char* name;
        Vec3 position;
        Vec3 euler;
        Vec3 scale;
        Vec2 local;      // point on the quad, local x and y in [-1, 1]
        bool fromFront;  // the ray comes from the -z side
    };
    const Case cases[] = {
        {"plain", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {0.3f, -0.5f}, true},
        {"corner region", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {-0.9f, 0.8f}, true},
        {"turned and stretched", {1, 2, 3}, {20, 30, 10}, {2, 0.5f, 1}, {0.6f, 0.1f}, true},
        {"mirrored", {-2, 0, 4}, {0, 180, 0}, {-1.5f, 1, 1}, {-0.25f, 0.75f}, true},
        {"from behind", {0, 0, 5}, {0, 45, 0}, {1, 1, 1}, {0.5f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        Engine engine;
        Node& node = engine.GetScene().CreateNode("panel");
        node.GetTransform().SetPosition(c.position);
        node.GetTransform().SetEulerAngles(c.euler);
        node.GetTransform().SetLocalScale(c.scale);
        node.AddComponent<MeshCollider>(MakeQuad());
        const Transform& t = node.GetTransform();
        const Vec3 target = t.TransformPoint({c.local.x, c.local.y, 0});
        // The unit direction off the face on the side the ray comes from. It is also the expected
        // normal, so a quad is hit from both sides and its normal faces the ray's origin, even
        // when a negative scale turns the winding round.
        const Vec3 side = t.TransformDirection({0, 0, c.fromFront ? -1.0f : 1.0f});
        // The in-plane offset makes the ray slant, so a result that merely projects the origin
        // onto the quad would miss the target.
        const Vec3 origin = target + side * 3.0f + t.TransformDirection({0.4f, -0.3f, 0});
        // The direction is passed at its full length of about 3, not normalised. The distance
        // checked below is still in world units, so the cast must normalise it itself.
        const auto hit = PhysicsWorld::Of(engine).Raycast(origin, target - origin, 10.0f);
        // An empty optional must not be dereferenced, so a miss ends the whole test here and the
        // remaining cases do not run.
        ASSERT_TRUE(hit.has_value()) << c.name;
        ExpectVec(hit->point, target, 1e-4f);
        EXPECT_NEAR(hit->distance, glm::length(target - origin), 1e-4f) << c.name;
        ASSERT_TRUE(hit->hasTextureCoord) << c.name;
        EXPECT_NEAR(hit->textureCoord.x, (c.local.x + 1) / 2, 1e-4f) << c.name;
        EXPECT_NEAR(hit->textureCoord.y, (c.local.y + 1) / 2, 1e-4f) << c.name;
        ExpectVec(hit->normal, side, 1e-4f);
        EXPECT_TRUE(hit->triangleIndex == 0 || hit->triangleIndex == 1) << c.name;
        EXPECT_EQ(hit->collider, node.GetComponent<MeshCollider>());
    }
}

// Rays go from outside straight at the centre, so the direction alone fixes the expected
// coordinate: longitude 1.0 gives 1.0 / (2 * pi), about 0.159, and latitude 0.3 gives (0.3 + pi /
// 2) / pi, about 0.595. The tolerance is wider than for the quad because flat facets only
// approximate the curved surface.
TEST(Raycast, TextureCoordinateOnASphereMatchesItsLatitudeAndLongitude) {
    struct Case {
        float latitude;   // radians
        float longitude;  // radians from +x towards +z
    };
    const Case cases[] = {{0.3f, 1.0f}, {-0.7f, 4.0f}, {1.2f, 2.5f}, {0.05f, 0.2f}, {-1.3f, 5.9f}};
    Engine engine;
    Node& globe = engine.GetScene().CreateNode("globe");
    globe.GetTransform().SetPosition({2, 1, 0});
    globe.GetTransform().SetLocalScale(Vec3(1.5f));
    globe.AddComponent<MeshCollider>(MakeSphere(1.0f, 64, 32));
    // On a kinematic body the triangles are kept too.
    globe.AddComponent<Rigidbody>().SetKinematic(true);
    for (const Case& c : cases) {
        // Unit vector from the centre to the surface point. The y axis is the pole, matching the
        // longitude convention of the cases.
        const Vec3 d(std::cos(c.latitude) * std::cos(c.longitude), std::sin(c.latitude),
                     std::cos(c.latitude) * std::sin(c.longitude));
        const Vec3 origin = Vec3(2, 1, 0) + d * 5.0f;
        const auto hit = PhysicsWorld::Of(engine).Raycast(origin, -d, 10.0f);
        ASSERT_TRUE(hit.has_value());
        ASSERT_TRUE(hit->hasTextureCoord);
        EXPECT_NEAR(hit->textureCoord.x, c.longitude / (2 * kPi), 1e-3f) << c.longitude;
        EXPECT_NEAR(hit->textureCoord.y, (c.latitude + kPi / 2) / kPi, 1e-3f) << c.latitude;
        // The facets lie just inside the true sphere of radius 1.5.
        EXPECT_NEAR(hit->distance, 5.0f - 1.5f, 0.01f);
        // A facet's normal differs a little from the true radial direction; 0.99 allows about 8
        // degrees.
        EXPECT_GT(glm::dot(hit->normal, d), 0.99f);
    }
}

// A moving body collides with the convex hull of its mesh, which no longer maps back to the mesh's
// own triangles, so there is nothing to interpolate. The hit itself stays close: from z = -5 to
// the sphere's near side at z = -1 is 4.
TEST(Raycast, OnADynamicBodyAMeshActsAsItsHullAndHasNoTextureCoordinate) {
    Engine engine;
    Node& node = engine.GetScene().CreateNode("piece");
    node.AddComponent<MeshCollider>(MakeSphere(1.0f, 16, 8));
    node.AddComponent<Rigidbody>().SetUseGravity(false);
    const auto hit = PhysicsWorld::Of(engine).Raycast({0, 0, -5}, {0, 0, 1}, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_FALSE(hit->hasTextureCoord);
    EXPECT_NEAR(hit->distance, 4.0f, 0.02f);
}

// Boxes and spheres are hit exactly where their surface is, whatever their pose, scale
// and role: each ray comes from outside the plane of the face (or the sphere's tangent
// plane) it aims at, so the point it aims at is where it first meets the shape.
TEST(Raycast, BoxesAndSpheresAreHitExactlyOnTheirSurface) {
    enum class Role { Static, Kinematic, Dynamic, Trigger };
    // A fixed seed repeats the same cases on every run of a build, so a failing index can be run
    // again. Adding or moving a draw changes the cases that follow it.
    std::mt19937 rng(7);
    const auto uniform = [&rng](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    for (Role role : {Role::Static, Role::Kinematic, Role::Dynamic, Role::Trigger}) {
        for (int i = 0; i < 60; ++i) {
            Engine engine;
            Node& node = engine.GetScene().CreateNode("shape");
            Transform& t = node.GetTransform();
            t.SetPosition({uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)});
            t.SetEulerAngles({uniform(0, 360), uniform(0, 360), uniform(0, 360)});
            const bool box = i % 2 == 0;
            Vec3 target;
            Vec3 normal;
            Collider* collider = nullptr;
            if (box) {
                t.SetLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)});
                const Vec3 size(uniform(0.2f, 3), uniform(0.2f, 3), uniform(0.2f, 3));
                const Vec3 center(uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f));
                collider = &node.AddComponent<BoxCollider>(size, center);
                // Boxes use the even values of i, so these two lines walk through all six faces: i
                // = 0, 2, 4 give the +x, +y and +z faces, i = 6, 8, 10 the negative ones, and i =
                // 12 starts over. Thirty boxes per role cover each face five times.
                const int axis = i / 2 % 3;
                const float side = i / 6 % 2 == 0 ? 1.0f : -1.0f;
                // Stays within 45% of the size from the centre, short of the edges at 50%, so
                // rounding cannot move the hit onto a neighbouring face. The chosen axis is then
                // overwritten to lie exactly on the face.
                Vec3 local(uniform(-0.45f, 0.45f) * size.x, uniform(-0.45f, 0.45f) * size.y,
                           uniform(-0.45f, 0.45f) * size.z);
                local[axis] = side * size[axis] * 0.5f;
                Vec3 face(0.0f);
                face[axis] = side;
                target = t.TransformPoint(center + local);
                normal = glm::normalize(t.TransformDirection(face));
            } else {
                const float scale = uniform(0.5f, 2);
                // The scale is the same on all axes so that the shape stays a true sphere and its
                // world radius is simply radius * scale.
                t.SetLocalScale(Vec3(scale));
                const float radius = uniform(0.1f, 2);
                const Vec3 center(uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f));
                collider = &node.AddComponent<SphereCollider>(radius, center);
                normal = glm::normalize(Vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
                target = t.TransformPoint(center) + normal * radius * scale;
            }
            if (role == Role::Trigger) collider->SetTrigger(true);
            if (role == Role::Kinematic) node.AddComponent<Rigidbody>().SetKinematic(true);
            if (role == Role::Dynamic) node.AddComponent<Rigidbody>().SetUseGravity(false);
            Vec3 direction;
            // Draws again until the ray runs against the normal, at least about 11.5 degrees off
            // the surface. Grazing rays would magnify rounding errors beyond the tolerance, and
            // rays leaving the surface would start on the wrong side of it.
            do {
                direction = glm::normalize(Vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
            } while (glm::dot(direction, normal) > -0.2f);
            const float distance = uniform(0.5f, 30);
            // Backing off along the ray makes the drawn distance the expected one. At the smallest
            // values the origin is still 0.5 * 0.2 = 0.1 outside the surface plane, and the
            // largest distance, 30, is within the cast's limit of 40.
            const Vec3 origin = target - direction * distance;
            PhysicsWorld& world = PhysicsWorld::Of(engine);
            const auto hit = world.Raycast(origin, direction, 40.0f);
            ASSERT_TRUE(hit.has_value()) << i;
            EXPECT_EQ(hit->collider, collider);
            EXPECT_NEAR(hit->distance, distance, 1e-4f) << i;
            EXPECT_LT(glm::length(hit->point - target), 1e-4f) << i;
            EXPECT_GT(glm::dot(hit->normal, normal), 0.99999f) << i;
            // From inside the shape the same ray meets nothing.
            const Vec3 inside =
                box ? t.TransformPoint(static_cast<BoxCollider*>(collider)->Center())
                    : t.TransformPoint(static_cast<SphereCollider*>(collider)->Center());
            EXPECT_FALSE(world.Raycast(inside, direction, 40.0f).has_value()) << i;
        }
    }
}

// Three boxes down the +z axis on layers 8, 9 and 8, at z = 2, 4 and 6.
struct Lane {
    Lane() {
        const int layers[] = {8, 9, 8};
        for (int i = 0; i < 3; ++i) {
            Node& node = engine.GetScene().CreateNode("box" + std::to_string(i));
            node.SetLayer(layers[i]);
            node.GetTransform().SetPosition({0, 0, 2.0f + 2.0f * static_cast<float>(i)});
            boxes.push_back(&node.AddComponent<BoxCollider>());
        }
    }
    PhysicsWorld& World() { return PhysicsWorld::Of(engine); }
    Engine engine;
    std::vector<BoxCollider*> boxes;
};

// The layer mask and the disabled flags are applied while looking for the nearest hit, not to the
// nearest hit afterwards: with the first box disabled and only layer 8 allowed, the cast must go
// past the layer 9 box and report index 2.
TEST(SphereCast, ReturnsTheNearestHitTheMaskAllowsAndSkipsDisabledColliders) {
    struct Case {
        const char* name;
        std::uint32_t mask;
        bool disableFirst;
        bool disableLast;
        int expected;  // box index, or -1 for none
    };
    const Case cases[] = {
        {"everything", PhysicsWorld::kAllLayers, false, false, 0},
        {"layer 9 only", LayerBit(9), false, false, 1},
        {"layer 8 only", LayerBit(8), false, false, 0},
        {"first disabled", PhysicsWorld::kAllLayers, true, false, 1},
        {"first disabled, layer 8", LayerBit(8), true, false, 2},
        {"both of layer 8 disabled", LayerBit(8), true, true, -1},
        {"no layer", 0u, false, false, -1},
    };
    for (const Case& c : cases) {
        Lane lane;
        if (c.disableFirst) lane.boxes[0]->SetEnabled(false);
        if (c.disableLast) lane.boxes[2]->SetEnabled(false);
        const auto hit = lane.World().SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, 20.0f, c.mask);
        if (c.expected < 0) {
            EXPECT_FALSE(hit.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << c.name;
        EXPECT_EQ(hit->collider, lane.boxes[static_cast<std::size_t>(c.expected)]) << c.name;
        // The hit distance is how far the sphere's centre travels, so it falls short of the face
        // by the radius: 1.5 - 0.25 = 1.25 for box 0 and 5.5 - 0.25 = 5.25 for box 2. The hit
        // point, in contrast, lies on the box's face.
        const float face = 1.5f + 2.0f * static_cast<float>(c.expected);
        EXPECT_NEAR(hit->distance, face - 0.25f, 2e-3f) << c.name;
        ExpectVec(hit->point, {0, 0, face}, 2e-3f);
        ExpectVec(hit->normal, {0, 0, -1}, 1e-3f);
    }
}

// The steps build on each other: box 0 stays a trigger and box 1 stays inactive once changed, and
// the last cast relies on box 0 still being hit as a trigger.
TEST(Raycast, SeesTriggersLayersAndOnlyEnabledColliders) {
    Lane lane;
    lane.boxes[0]->SetTrigger(true);
    auto hit = lane.World().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, lane.boxes[0]);  // triggers are hit
    EXPECT_NEAR(hit->distance, 1.5f, 1e-5f);
    ExpectVec(hit->normal, {0, 0, -1}, 1e-5f);

    hit = lane.World().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, LayerBit(9));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, lane.boxes[1]);

    // Deactivating the node must hide its collider just as disabling the collider itself does.
    lane.boxes[1]->GetNode().SetActive(false);
    hit = lane.World().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, LayerBit(9));
    EXPECT_FALSE(hit.has_value());

    // Too short to reach, and a ray starting inside a box goes on to the next one.
    EXPECT_FALSE(lane.World().Raycast({0, 0, 0}, {0, 0, 1}, 1.4f).has_value());
    // Starts at the centre of box 2 and looks back. Box 2 is passed because the ray begins inside
    // it, and box 1 is inactive and on layer 9, so box 0 is what remains.
    hit = lane.World().Raycast({0, 0, 6}, {0, 0, -1}, 20.0f, LayerBit(8));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, lane.boxes[0]);
}

// A cast that starts inside a collider, or a sphere that already overlaps one, goes on
// to the next collider: the chisel's tool touching a piece still finds what lies ahead.
TEST(SphereCast, StartingInsideOrOverlappingAColliderPassesIt) {
    struct Case {
        float startZ;
        float radius;  // 0: a ray
    };
    // The near box spans z = -0.5 to 0.5. The starts are a sphere wholly inside, one poking out of
    // the far face (0.45 + 0.1 = 0.55), a ray from inside, and a sphere outside that already
    // overlaps the near face (-0.55 + 0.1 = -0.45).
    const Case cases[] = {{0.2f, 0.1f}, {0.45f, 0.1f}, {0.2f, 0.0f}, {-0.55f, 0.1f}};
    for (const Case& c : cases) {
        Engine engine;
        engine.GetScene().CreateNode("near").AddComponent<BoxCollider>();
        Node& far = engine.GetScene().CreateNode("far");
        far.GetTransform().SetPosition({0, 0, 5});
        far.AddComponent<BoxCollider>();
        const auto hit =
            PhysicsWorld::Of(engine).SphereCast({0, 0, c.startZ}, c.radius, {0, 0, 1}, 10.0f);
        ASSERT_TRUE(hit.has_value()) << c.startZ;
        EXPECT_EQ(hit->collider->GetNode().Name(), "far") << c.startZ << " r " << c.radius;
        // The far box's face is at 5 - 0.5 = 4.5, and the sphere touches it one radius early: a
        // start at 0.2 with radius 0.1 travels 4.2.
        EXPECT_NEAR(hit->distance, 4.5f - c.startZ - c.radius, 2e-3f);
    }
}

// A step may send a body further than the simulation's own estimate of where it was
// heading (a paddle shoving a box at rest). Casts right after the step see it where the
// step left it.
TEST(Raycast, SeesABodyWhereTheStepLeftIt) {
    Engine engine;
    Node& box = engine.GetScene().CreateNode("box");
    box.AddComponent<BoxCollider>();
    box.AddComponent<Rigidbody>().SetUseGravity(false);
    Node& paddle = engine.GetScene().CreateNode("paddle");
    paddle.GetTransform().SetPosition({-1.5f, 0, 0});
    paddle.AddComponent<BoxCollider>();
    paddle.AddComponent<Rigidbody>().SetKinematic(true);
    // The first step runs with the two apart: the paddle's face is at x = -1.0 and the box's at
    // -0.5. The move below puts the paddle's face at -0.3, an overlap of 0.2 that the second step
    // has to resolve.
    engine.Step(kStep);
    paddle.GetTransform().SetPosition({-0.8f, 0, 0});  // into the box
    engine.Step(kStep);
    const float face = box.GetTransform().Position().x + 0.5f;
    // Unmoved, the face would be at 0.5. Without a real shove the casts below would prove nothing,
    // so the test stops here.
    ASSERT_GT(face, 0.55f);  // it was shoved
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    // Two rays parallel to the face, 0.01 to either side of it, pin its position: the inner one
    // must hit and the outer one must miss. A shape left at an older position would fail one of
    // them.
    const auto hit = world.Raycast({face - 0.01f, 0, -5}, {0, 0, 1}, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, box.GetComponent<BoxCollider>());
    EXPECT_FALSE(world.Raycast({face + 0.01f, 0, -5}, {0, 0, 1}, 10.0f).has_value());
}

TEST(Raycast, SeesCollidersWhereTheirNodesAreNowWithoutAStep) {
    Engine engine;
    Node& holder = engine.GetScene().CreateNode("holder");
    Node& node = engine.GetScene().CreateNode("box", &holder.GetTransform());
    node.AddComponent<BoxCollider>();
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    // This cast makes the world see the box in its first pose, so the later casts show that a pose
    // already taken in gets updated.
    ASSERT_TRUE(world.Raycast({0, 0, -5}, {0, 0, 1}, 10.0f).has_value());

    node.GetTransform().SetLocalPosition({0, 10, 0});  // its own move
    EXPECT_FALSE(world.Raycast({0, 0, -5}, {0, 0, 1}, 10.0f).has_value());
    EXPECT_TRUE(world.Raycast({0, 10, -5}, {0, 0, 1}, 10.0f).has_value());

    // The box's local position does not change here; only its world position does, from (0, 10, 0)
    // to (7, 10, 0).
    holder.GetTransform().SetPosition({7, 0, 0});  // its parent's move
    EXPECT_FALSE(world.Raycast({0, 10, -5}, {0, 0, 1}, 10.0f).has_value());
    EXPECT_TRUE(world.Raycast({7, 10, -5}, {0, 0, 1}, 10.0f).has_value());

    holder.GetTransform().SetLocalScale({1, 1, 4});  // a scale change rebuilds the shape
    const auto hit = world.Raycast({7, 10, -5}, {0, 0, 1}, 10.0f);
    ASSERT_TRUE(hit.has_value());
    // The parent's scale of 4 stretches the unit box to a half depth of 2, so its near face is at
    // z = -2, which is 3 from the origin of the ray.
    EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
}

// A body made of several colliders on child nodes reports the one that was met, and a
// trigger hears each of them.
TEST(Raycast, ABodyOfSeveralCollidersReportsTheOneHit) {
    // Declared before the engine so that it is destroyed after it, as the trigger log component
    // added below writes into it.
    std::vector<std::string> lines;
    Engine engine;
    Node& body = engine.GetScene().CreateNode("crab");
    body.AddComponent<Rigidbody>().SetUseGravity(false);
    Node& left = engine.GetScene().CreateNode("left", &body.GetTransform());
    left.GetTransform().SetLocalPosition({-1, 0, 0});
    BoxCollider& leftBox = left.AddComponent<BoxCollider>(Vec3(0.5f));
    Node& right = engine.GetScene().CreateNode("right", &body.GetTransform());
    right.GetTransform().SetLocalPosition({1, 0, 0});
    SphereCollider& rightBall = right.AddComponent<SphereCollider>(0.25f);
    PhysicsWorld& world = PhysicsWorld::Of(engine);

    auto hit = world.Raycast({1, 0, -5}, {0, 0, 1}, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &rightBall);
    // Neither child has a Rigidbody of its own; the collider finds the one on its parent node.
    EXPECT_EQ(rightBall.AttachedRigidbody(), body.GetComponent<Rigidbody>());
    hit = world.SphereCast({-1, 0, -5}, 0.1f, {0, 0, 1}, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &leftBox);

    Node& zone = engine.GetScene().CreateNode("zone");
    zone.GetTransform().SetPosition({0, 0, 0});
    // Four units wide, so it reaches from x = -2 to 2 and takes in both children. One step must
    // then give one enter event per collider, not one for the whole body, with left before right.
    zone.AddComponent<BoxCollider>(Vec3(4, 1, 1)).SetTrigger(true);
    zone.AddComponent<TriggerLog>(lines);
    engine.Step(kStep);
    EXPECT_EQ(lines, (std::vector<std::string>{"zone enter left", "zone enter right"}));
}

TEST(Raycast, BadArgumentsHitNothingAndAreReportedOnce) {
    Engine engine;
    auto sink = std::make_unique<RecordingLogSink>();
    // Taken before the sink is moved into the log. Moving the unique_ptr leaves the object where
    // it is, so the reference holds for as long as the engine keeps that sink.
    RecordingLogSink& lines = *sink;
    engine.Log().SetSink(std::move(sink));
    engine.GetScene().CreateNode("box").AddComponent<BoxCollider>();
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    EXPECT_FALSE(world.Raycast({0, 0, -5}, {0, 0, 0}, 10.0f).has_value());
    EXPECT_FALSE(world.Raycast({nan, 0, -5}, {0, 0, 1}, 10.0f).has_value());
    EXPECT_FALSE(world.SphereCast({0, 0, -5}, 0.1f, {0, 0, 1}, nan).has_value());
    EXPECT_FALSE(world.Raycast({0, 0, -5}, {0, 0, 1}, -1.0f).has_value());
    EXPECT_TRUE(lines.Contains("Raycast: the origin, direction or distance is not usable"));
    // Four bad casts leave a single line, so the SphereCast among them shares the report already
    // made by Raycast. This count has to come before the negative radius below, which logs a
    // message of its own.
    EXPECT_EQ(lines.Lines().size(), 1u);

    // An infinite distance is allowed and means no limit, unlike NaN or a negative one.
    EXPECT_TRUE(world.Raycast({0, 0, -5}, {0, 0, 1}, inf).has_value());
    auto hit = world.SphereCast({0, 0, -5}, -0.5f, {0, 0, 1}, 10.0f);  // counts as 0.5
    ASSERT_TRUE(hit.has_value());
    // With the radius taken as 0.5, the centre goes from z = -5 to -1.0, half a unit before the
    // face at -0.5.
    EXPECT_NEAR(hit->distance, 4.0f, 2e-3f);
    EXPECT_TRUE(lines.Contains("SphereCast: radius"));
    hit = world.SphereCast({0, 0, -5}, 0.0f, {0, 0, 1}, 10.0f);  // a ray
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
}

TEST(MeshCollider, BrokenMeshesAreReportedAndTheirGoodTrianglesStillCount) {
    Engine engine;
    auto sink = std::make_unique<RecordingLogSink>();
    RecordingLogSink& lines = *sink;
    engine.Log().SetSink(std::move(sink));
    // A copy, so the damage done here stays in this test's mesh.
    auto broken = std::make_shared<Mesh>(*MakeQuad());
    // The quad's own six indices form triangles 0 and 1. The four added ones make triangle 2 out
    // of 0, 1 and 99, and leave the final 2 without partners: 10 indices are three triangles and
    // one over.
    broken->indices.insert(broken->indices.end(), {0, 1, 99, 2});  // a bad index, a stray one
    broken->uvs.pop_back();
    Node& node = engine.GetScene().CreateNode("panel");
    node.AddComponent<MeshCollider>(broken);
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    EXPECT_TRUE(lines.Contains("mesh 'quad': triangle 2 names vertex 99 of 4"));
    EXPECT_TRUE(lines.Contains("not a whole number of triangles"));
    EXPECT_TRUE(lines.Contains("3 texture coordinates for 4 vertices"));
    const auto hit = world.Raycast({0.2f, 0.2f, -1}, {0, 0, 1}, 5.0f);
    ASSERT_TRUE(hit.has_value());
    // Three coordinates cannot serve four vertices, so the mesh is treated as having none, even
    // where the triangle that was hit is intact.
    EXPECT_FALSE(hit->hasTextureCoord);

    // Nothing usable: reported, and the collider takes no part; no mesh at all is quiet.
    lines.Clear();
    auto empty = std::make_shared<Mesh>();
    empty->name = "husk";
    empty->positions = {{0, 0, 0}};
    // The only triangle names vertex 5 of a mesh with one vertex, so no triangle is left to build
    // a shape from.
    empty->indices = {0, 0, 5};
    Node& husk = engine.GetScene().CreateNode("husk");
    husk.GetTransform().SetPosition({0, 0, 10});
    husk.AddComponent<MeshCollider>(empty);
    husk.AddComponent<MeshCollider>();
    EXPECT_TRUE(lines.Contains("mesh 'husk' has nothing to collide with"));
    EXPECT_FALSE(world.Raycast({0, 0, 9}, {0, 0, 1}, 5.0f).has_value());
    // Stepping with colliders that have no shape must not disturb the simulation.
    for (int i = 0; i < 3; ++i) engine.Step(kStep);
}

}  // namespace
}  // namespace engine
