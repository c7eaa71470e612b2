/*
 * Checks the line segments Wireframes makes for colliders and recorded physics casts, and how
 * ProjectSegment turns a world segment into a screen one. The collider and cast tests set up a
 * small scene, let Wireframes fill its segment list and compare counts, kinds and end points with
 * values worked out by hand. Overlap colours need an engine step first, and the cast test turns
 * recording on before it casts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "app/inspector/Wireframes.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"

namespace app::inspector {
namespace {

using engine::Vec3;

// A kind without segments gets no entry, so comparing whole maps also proves that no other kind
// was drawn.
std::map<WireKind, int> CountByKind(const Wireframes& wires) {
    std::map<WireKind, int> count;
    for (const WireSegment& s : wires.Segments()) ++count[s.kind];
    return count;
}

TEST(Wireframes, ABoxIsItsTwelveEdgesWhereTheNodePutsIt) {
    engine::Engine engine;
    engine::Node& node = engine.GetScene().CreateNode("Crate");
    node.GetTransform().SetPosition({0, 5, 0});
    node.GetTransform().SetLocalScale(Vec3(2.0f));
    const auto& box = node.AddComponent<engine::BoxCollider>(Vec3(1, 2, 3), Vec3(1, 0, 0));
    Wireframes wires;
    wires.AddCollider(box, WireKind::Static);
    ASSERT_EQ(wires.Segments().size(), 12u);
    std::set<std::tuple<float, float, float>> corners;
    std::map<float, int> lengths;
    for (const WireSegment& s : wires.Segments()) {
        corners.insert({s.a.x, s.a.y, s.a.z});
        corners.insert({s.b.x, s.b.y, s.b.z});
        ++lengths[glm::length(s.b - s.a)];
    }
    // The scale doubles offset and size alike: the centre is (0, 5, 0) + 2 * (1, 0, 0) = (2, 5, 0)
    // and the half extents are (1, 2, 3), so x runs from 1 to 3, y from 3 to 7 and z from -3 to 3.
    // These floats are exact and need no tolerance.
    std::set<std::tuple<float, float, float>> expected;
    for (const float x : {1.0f, 3.0f}) {
        for (const float y : {3.0f, 7.0f}) {
            for (const float z : {-3.0f, 3.0f}) expected.insert({x, y, z});
        }
    }
    EXPECT_EQ(corners, expected);
    EXPECT_EQ(lengths, (std::map<float, int>{{2.0f, 4}, {4.0f, 4}, {6.0f, 4}}));
}

TEST(Wireframes, ASphereIsThreeCirclesOfItsLargestScaledRadius) {
    engine::Engine engine;
    engine::Node& node = engine.GetScene().CreateNode("Ball");
    node.GetTransform().SetPosition({1, 1, 1});
    node.GetTransform().SetLocalScale({1, 3, 2});
    const auto& sphere = node.AddComponent<engine::SphereCollider>(0.5f, Vec3(0, 1, 0));
    Wireframes wires;
    wires.AddCollider(sphere, WireKind::Trigger);
    ASSERT_EQ(wires.Segments().size(), 3u * Wireframes::kCircleSegments);
    // The y scale of 3 is the largest, so the radius is 0.5 * 3 = 1.5. The offset scales per axis:
    // (1, 1, 1) + (0, 1 * 3, 0) = (1, 4, 1).
    const Vec3 centre(1, 4, 1);
    for (const WireSegment& s : wires.Segments()) {
        EXPECT_NEAR(glm::length(s.a - centre), 1.5f, 1e-5f);
        EXPECT_NEAR(glm::length(s.b - centre), 1.5f, 1e-5f);
    }
}

TEST(Wireframes, CollidersAreColouredByWhatTheyAreAndOverlapsStandOut) {
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    scene.CreateNode("Floor").AddComponent<engine::BoxCollider>(Vec3(10, 1, 10));
    engine::Node& lift = scene.CreateNode("Lift");
    lift.GetTransform().SetPosition({20, 0, 0});
    lift.AddComponent<engine::BoxCollider>();
    lift.AddComponent<engine::Rigidbody>().SetKinematic(true);
    engine::Node& crate = scene.CreateNode("Crate");
    crate.GetTransform().SetPosition({40, 0, 0});
    crate.AddComponent<engine::BoxCollider>();
    // Without gravity the crate is still inside the sensor's box after the step below.
    crate.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    engine::Node& gate = scene.CreateNode("Gate");
    gate.GetTransform().SetPosition({-20, 0, 0});
    gate.AddComponent<engine::BoxCollider>().SetTrigger(true);
    engine::Node& sensor = scene.CreateNode("Sensor");
    sensor.GetTransform().SetPosition({40, 0, 0});
    sensor.AddComponent<engine::BoxCollider>(Vec3(3.0f)).SetTrigger(true);
    engine::Node& off = scene.CreateNode("Off");
    // Sits at the origin, inside the floor, yet being disabled it adds neither edges nor an
    // overlap.
    off.AddComponent<engine::BoxCollider>().SetEnabled(false);

    Wireframes wires;
    wires.Build(engine, true, false);
    // No step yet, so no overlaps.
    EXPECT_EQ(CountByKind(wires), (std::map<WireKind, int>{{WireKind::Static, 12},
                                                           {WireKind::Kinematic, 12},
                                                           {WireKind::Dynamic, 12},
                                                           {WireKind::Trigger, 24}}));
    engine.Step(0.02f);
    // Overlapping replaces the usual kind for both partners: the crate's 12 edges leave Dynamic,
    // which drops out of the map, and the sensor's 12 leave Trigger, so 12 + 12 = 24.
    wires.Build(engine, true, false);
    // The sensor and the crate overlap; the gate touches nothing; "Off" takes no part.
    EXPECT_EQ(CountByKind(wires), (std::map<WireKind, int>{{WireKind::Static, 12},
                                                           {WireKind::Kinematic, 12},
                                                           {WireKind::Trigger, 12},
                                                           {WireKind::Overlapping, 24}}));
    // Build starts its list afresh, so nothing of the last call remains.
    wires.Build(engine, false, false);
    EXPECT_TRUE(wires.Segments().empty());
}

TEST(Wireframes, CastsShowTheirPathTheirHitAndTheNormal) {
    engine::Engine engine;
    engine.GetScene().CreateNode("Wall").AddComponent<engine::BoxCollider>(Vec3(1.0f));
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(engine);
    world.SetCastRecording(true);
    // The wall's near face is at x = -0.5, where the ray stops. The sphere passes far above at y =
    // 10 and runs its full 8 units, from x = -5 to 3.
    world.Raycast({-5, 0, 0}, {1, 0, 0}, 100.0f);
    world.SphereCast({-5, 10, 0}, 0.5f, {1, 0, 0}, 8.0f);

    Wireframes wires;
    wires.Build(engine, false, true);
    // The newest first: the missed sphere cast (path, circles at both ends), then the ray
    // (path, normal, a three-line cross at the hit).
    const auto& s = wires.Segments();
    const std::size_t circles = 3u * Wireframes::kCircleSegments;
    ASSERT_EQ(s.size(), 1 + 2 * circles + 1 + 1 + 3);
    EXPECT_EQ(s[0].a, Vec3(-5, 10, 0));
    EXPECT_EQ(s[0].b, Vec3(3, 10, 0));
    EXPECT_EQ(s[0].kind, WireKind::Cast);
    // Index 0 is the sphere's path and the next 2 * circles entries are its end circles, so the
    // ray's path follows them.
    const WireSegment& ray = s[1 + 2 * circles];
    EXPECT_EQ(ray.kind, WireKind::Cast);
    EXPECT_EQ(ray.a, Vec3(-5, 0, 0));
    EXPECT_NEAR(ray.b.x, -0.5f, 1e-5f);
    const WireSegment& normal = s[2 + 2 * circles];
    EXPECT_EQ(normal.kind, WireKind::CastHit);
    EXPECT_NEAR(normal.b.x - normal.a.x, -0.25f, 1e-5f);
}

TEST(Wireframes, SegmentsProjectAsTheCameraSeesThemAndAreCutAtTheNearPlane) {
    engine::Engine engine;
    engine::Node& node = engine.GetScene().CreateNode("Camera");
    node.GetTransform().SetPosition({1, 2, -3});
    node.GetTransform().SetEulerAngles({10, 20, 0});
    auto& camera = node.AddComponent<engine::Camera>();
    const int w = 720;
    const int h = 1280;
    const engine::Mat4 vp = camera.ProjectionMatrix(static_cast<float>(w) / static_cast<float>(h)) *
                            camera.ViewMatrix();
    // All four points are in front of the camera, so nothing is cut. The 16 pairs include each
    // point with itself, so a segment of zero length has to project too.
    const Vec3 points[] = {{1, 2, 5}, {3, 0, 8}, {-2, 4, 20}, {0.5f, 1.5f, 1}};
    for (const Vec3& a : points) {
        for (const Vec3& b : points) {
            ScreenSegment out;
            ASSERT_TRUE(ProjectSegment(vp, a, b, w, h, out));
            const Vec3 sa = camera.WorldToScreenPoint(a, w, h);
            const Vec3 sb = camera.WorldToScreenPoint(b, w, h);
            EXPECT_NEAR(out.a.x, sa.x, 1e-2f);
            EXPECT_NEAR(out.a.y, sa.y, 1e-2f);
            EXPECT_NEAR(out.b.x, sb.x, 1e-2f);
            EXPECT_NEAR(out.b.y, sb.y, 1e-2f);
        }
    }
    const Vec3 ahead = node.GetTransform().Position() + node.GetTransform().Forward() * 10.0f;
    const Vec3 behind = node.GetTransform().Position() - node.GetTransform().Forward() * 10.0f;
    ScreenSegment out;
    EXPECT_FALSE(ProjectSegment(vp, behind, behind - Vec3(0, 1, 0), w, h, out));
    // Through the camera: cut where it crosses the near plane, so nothing mirrored shows.
    ASSERT_TRUE(ProjectSegment(vp, ahead, behind, w, h, out));
    // The segment runs along the view axis, so its visible end lands mid-screen, at (360, 640).
    EXPECT_NEAR(out.a.x, w / 2.0f, 1e-2f);
    EXPECT_NEAR(out.a.y, h / 2.0f, 1e-2f);
    // The end behind the camera has a negative clip w; the cut moves it in front, where the divide
    // gives finite coordinates.
    EXPECT_TRUE(std::isfinite(out.b.x) && std::isfinite(out.b.y));
}

}  // namespace
}  // namespace app::inspector
