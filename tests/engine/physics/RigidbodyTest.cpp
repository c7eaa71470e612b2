#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using namespace physics_test;

constexpr float kG = -9.81f;

void ExpectVec(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Rigidbody, ForceChangesVelocityOverOneStepAndIsThenGone) {
    Engine engine;
    Node& node = engine.GetScene().CreateNode("piece");
    node.AddComponent<BoxCollider>(Vec3(0.2f));
    Rigidbody& body = node.AddComponent<Rigidbody>();
    body.SetMass(2.0f);

    body.AddForce({10, 0, 4});
    engine.Step(kStep);
    // F / m * dt plus gravity * dt.
    const Vec3 afterFirst(10.0f / 2.0f * kStep, kG * kStep, 4.0f / 2.0f * kStep);
    ExpectVec(body.Velocity(), afterFirst, 1e-6f);

    engine.Step(kStep);
    ExpectVec(body.Velocity(), afterFirst + Vec3(0, kG * kStep, 0), 1e-6f);
    // Positions follow the velocity of each step (semi-implicit Euler).
    const Vec3 travelled = afterFirst * kStep + (afterFirst + Vec3(0, kG * kStep, 0)) * kStep;
    ExpectVec(node.GetTransform().Position(), travelled, 1e-6f);
}

TEST(Rigidbody, ImpulseAndForcesAddUpUntilTheStep) {
    Engine engine;
    Node& node = engine.GetScene().CreateNode("piece");
    Rigidbody& body = node.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.AddForce({1, 0, 0});
    body.AddForce({1, 0, 0});
    body.AddForce({0, 3, 0}, ForceMode::Impulse);
    EXPECT_EQ(body.Velocity(), Vec3(0.0f));  // nothing acts before the step
    engine.Step(kStep);
    ExpectVec(body.Velocity(), {2.0f * kStep, 3.0f, 0.0f}, 1e-6f);
}

// A solid sphere of radius r and mass m has inertia 2/5 m r^2; a body with no enabled
// collider turns like one of radius 0.1 m. Angular velocities read in degrees per second.
TEST(Rigidbody, TorqueTurnsWithTheInertiaOfTheShapeInDegreesPerSecond) {
    struct Case {
        bool withSphere;
        float inertia;
    };
    const Case cases[] = {
        {true, 0.4f * 1.0f * 0.5f * 0.5f},
        {false, 0.4f * 1.0f * 0.1f * 0.1f},
    };
    for (const Case& c : cases) {
        Engine engine;
        Node& node = engine.GetScene().CreateNode("spinner");
        SphereCollider& sphere = node.AddComponent<SphereCollider>(0.5f);
        Rigidbody& body = node.AddComponent<Rigidbody>();
        if (!c.withSphere) sphere.SetEnabled(false);
        body.SetUseGravity(false);
        body.AddTorque({0, 0.01f, 0});
        engine.Step(kStep);
        const float radiansPerSecond = 0.01f / c.inertia * kStep;
        EXPECT_NEAR(body.AngularVelocity().y, radiansPerSecond * 180.0f / kPi, 1e-3f)
            << "with sphere: " << c.withSphere;
        EXPECT_NEAR(body.AngularVelocity().x, 0.0f, 1e-6f);
        engine.Step(kStep);  // the torque is gone; the spin goes on
        EXPECT_NEAR(body.AngularVelocity().y, radiansPerSecond * 180.0f / kPi, 1e-3f);
        EXPECT_GT(std::abs(node.GetTransform().EulerAngles().y), 0.0f);
    }
}

// The mud piece's road: kinematic on the find, its collider switched off, made dynamic
// and pushed; it must fall away although it has no enabled collider.
TEST(Rigidbody, ABodyWithItsCollidersOffStillFallsAndTakesForces) {
    Engine engine;
    Node& find = engine.GetScene().CreateNode("find");
    Node& piece = engine.GetScene().CreateNode("piece", &find.GetTransform());
    piece.GetTransform().SetLocalPosition({0, 1, 0});
    MeshCollider& collider = piece.AddComponent<MeshCollider>(MakeCube(0.2f));
    Rigidbody& body = piece.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    body.AddForce({0, 1000, 0});  // ignored: kinematic
    for (int i = 0; i < 5; ++i) engine.Step(kStep);
    EXPECT_EQ(piece.GetTransform().Position(), Vec3(0, 1, 0));

    collider.SetEnabled(false);
    piece.GetTransform().SetParent(nullptr);
    body.SetKinematic(false);
    body.AddForce({100, 0, 0});
    engine.Step(kStep);
    ExpectVec(body.Velocity(), {100.0f * kStep, kG * kStep, 0}, 1e-5f);
    for (int i = 0; i < 49; ++i) engine.Step(kStep);
    EXPECT_LT(piece.GetTransform().Position().y, 1.0f - 4.0f);  // about 4.9 m in a second
    EXPECT_GT(piece.GetTransform().Position().x, 1.9f);
}

// The crust piece's road: a collider without a body gets one at run time and falls.
TEST(Rigidbody, ABodyAddedAtRunTimeFalls) {
    Engine engine;
    Node& piece = engine.GetScene().CreateNode("crust");
    piece.GetTransform().SetPosition({0, 2, 0});
    BoxCollider& box = piece.AddComponent<BoxCollider>(Vec3(0.1f));
    for (int i = 0; i < 3; ++i) engine.Step(kStep);
    EXPECT_EQ(piece.GetTransform().Position().y, 2.0f);

    box.SetEnabled(false);
    Rigidbody& body = piece.AddComponent<Rigidbody>();
    body.AddForce({0, 0, -50});
    engine.Step(kStep);
    ExpectVec(body.Velocity(), {0, kG * kStep, -50.0f * kStep}, 1e-5f);
    for (int i = 0; i < 24; ++i) engine.Step(kStep);
    EXPECT_LT(piece.GetTransform().Position().y, 2.0f - 1.0f);
}

TEST(Rigidbody, DynamicBodiesLandOnSolidColliders) {
    struct Case {
        const char* name;
        bool meshBody;
        bool meshGround;
    };
    const Case cases[] = {
        {"box on box", false, false},
        {"hull on box", true, false},
        {"box on triangles", false, true},
    };
    for (const Case& c : cases) {
        Engine engine;
        Node& ground = engine.GetScene().CreateNode("ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        if (c.meshGround) {
            ground.GetTransform().SetLocalScale({10, 1, 10});
            ground.AddComponent<MeshCollider>(MakeCube(1.0f));
        } else {
            ground.AddComponent<BoxCollider>(Vec3(10, 1, 10));
        }
        Node& crate = engine.GetScene().CreateNode("crate");
        crate.GetTransform().SetPosition({0, 1, 0});
        if (c.meshBody) {
            // Vertices away from the node's origin: the hull sits where the mesh is.
            crate.AddComponent<MeshCollider>(MakeCube(0.4f, {0, 0.3f, 0}));
        } else {
            crate.AddComponent<BoxCollider>(Vec3(0.4f), Vec3(0, 0.3f, 0));
        }
        crate.AddComponent<Rigidbody>();
        for (int i = 0; i < 150; ++i) engine.Step(kStep);
        // Resting: bottom of the box (node y + 0.3 - 0.2) on the ground's top at 0.
        EXPECT_NEAR(crate.GetTransform().Position().y, -0.1f, 0.02f) << c.name;
        EXPECT_NEAR(crate.GetComponent<Rigidbody>()->Velocity().y, 0.0f, 0.05f) << c.name;
    }
}

// The lowest point of a unit cube at `t`.
float CubeBottom(const Transform& t, float size) {
    float lowest = 1e9f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner =
            0.5f * size * Vec3((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
        lowest = std::min(lowest, (t.Position() + t.Rotation() * corner).y);
    }
    return lowest;
}

// Boxes dropped in a heap three high must come to rest: over two seconds after settling
// they move and turn only a little (on average and at worst), none creeps far, none sinks
// into the floor beyond the simulation's small allowance, and the heap keeps its height
// (no box sinks into the one below). Fewer solver passes, or contacts lost or found late,
// break these bounds.
TEST(Rigidbody, AHeapOfBoxesComesToRestWithoutSinking) {
    Engine engine;
    Node& floor = engine.GetScene().CreateNode("floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>(Vec3(20, 1, 20));
    constexpr float kSize = 0.8f;
    std::vector<Node*> boxes;
    for (int i = 0; i < 27; ++i) {
        Node& box = engine.GetScene().CreateNode("box" + std::to_string(i));
        box.GetTransform().SetPosition({0.9f * static_cast<float>(i % 3) - 0.9f,
                                        0.6f + 1.1f * static_cast<float>(i / 9),
                                        0.9f * static_cast<float>((i / 3) % 3) - 0.9f});
        box.GetTransform().SetEulerAngles({0, 17.0f * static_cast<float>(i), 0});
        box.AddComponent<BoxCollider>(Vec3(kSize));
        box.AddComponent<Rigidbody>();
        boxes.push_back(&box);
    }
    for (int i = 0; i < 200; ++i) engine.Step(kStep);  // 4 s to fall and settle
    std::vector<Vec3> settled;
    for (Node* box : boxes) settled.push_back(box->GetTransform().Position());
    double speeds = 0.0;
    double turns = 0.0;
    float fastest = 0.0f;
    float lowest = 1e9f;
    for (int i = 0; i < 100; ++i) {
        engine.Step(kStep);
        for (Node* box : boxes) {
            const Rigidbody& body = *box->GetComponent<Rigidbody>();
            speeds += glm::length(body.Velocity());
            turns += glm::length(body.AngularVelocity());
            fastest = std::max(fastest, glm::length(body.Velocity()));
            lowest = std::min(lowest, CubeBottom(box->GetTransform(), kSize));
        }
    }
    const double samples = 100.0 * static_cast<double>(boxes.size());
    EXPECT_LT(speeds / samples, 0.025);  // m/s
    EXPECT_LT(turns / samples, 2.5);     // degrees per second
    EXPECT_LT(fastest, 0.25f);
    float highest = 0.0f;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_LT(glm::length(boxes[i]->GetTransform().Position() - settled[i]), 0.03f)
            << boxes[i]->Name() << " crept";
        highest = std::max(highest, boxes[i]->GetTransform().Position().y);
    }
    EXPECT_GT(lowest, -0.007f) << "a box sank into the floor";
    EXPECT_NEAR(highest, 2.5f * kSize, 0.01f) << "the heap sank";
}

// A box resting on a support falls as soon as the support goes, however it goes.
TEST(Rigidbody, ABoxFallsWhenItsSupportGoes) {
    enum class Away { Destroyed, Hidden, ColliderOff, Teleported, KinematicMovedAway };
    const Away cases[] = {Away::Destroyed, Away::Hidden, Away::ColliderOff, Away::Teleported,
                          Away::KinematicMovedAway};
    for (Away away : cases) {
        Engine engine;
        Node& floor = engine.GetScene().CreateNode("floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>(Vec3(20, 1, 20));
        Node& support = engine.GetScene().CreateNode("support");
        support.GetTransform().SetPosition({0, 2, 0});
        BoxCollider& supportBox = support.AddComponent<BoxCollider>(Vec3(2, 0.2f, 2));
        if (away == Away::KinematicMovedAway) support.AddComponent<Rigidbody>().SetKinematic(true);
        Node& box = engine.GetScene().CreateNode("box");
        box.GetTransform().SetPosition({0, 2.6f, 0});
        box.AddComponent<BoxCollider>(Vec3(1.0f));
        box.AddComponent<Rigidbody>();
        for (int i = 0; i < 100; ++i) engine.Step(kStep);
        ASSERT_NEAR(box.GetTransform().Position().y, 2.6f, 0.02f) << static_cast<int>(away);

        switch (away) {
            case Away::Destroyed:
                support.Destroy();
                break;
            case Away::Hidden:
                support.SetActive(false);
                break;
            case Away::ColliderOff:
                supportBox.SetEnabled(false);
                break;
            case Away::Teleported:
                support.GetTransform().SetPosition({10, 2, 0});
                break;
            case Away::KinematicMovedAway:
                break;
        }
        // Free fall: 0.5 g t^2 is 0.2 m after 0.2 s; a kinematic support sliding out at
        // 20 m/s is gone from under the box within two steps.
        for (int i = 0; i < 10; ++i) {
            if (away == Away::KinematicMovedAway) {
                support.GetTransform().SetPosition(support.GetTransform().Position() +
                                                   Vec3(0.4f, 0, 0));
            }
            engine.Step(kStep);
        }
        EXPECT_LT(box.GetTransform().Position().y, 2.6f - 0.1f) << static_cast<int>(away);
        EXPECT_LT(box.GetComponent<Rigidbody>()->Velocity().y, -1.0f) << static_cast<int>(away);
    }
}

TEST(Rigidbody, MovingTheNodeTeleportsADynamicBodyAndKeepsItsVelocity) {
    Engine engine;
    Node& node = engine.GetScene().CreateNode("ball");
    node.AddComponent<SphereCollider>(0.1f);
    Rigidbody& body = node.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity({1, 0, 0});
    engine.Step(kStep);
    node.GetTransform().SetPosition({0, 5, 0});
    engine.Step(kStep);
    ExpectVec(node.GetTransform().Position(), {kStep, 5, 0}, 1e-5f);
    ExpectVec(body.Velocity(), {1, 0, 0}, 1e-6f);
}

// A dynamic child writes its world pose through a turned and scaled parent.
TEST(Rigidbody, WritesItsWorldPoseBelowAParent) {
    Engine engine;
    Node& parent = engine.GetScene().CreateNode("holder");
    parent.GetTransform().SetPosition({3, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale(Vec3(2.0f));
    Node& child = engine.GetScene().CreateNode("piece", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({1, 0, 0});
    child.AddComponent<SphereCollider>(0.1f);
    Rigidbody& body = child.AddComponent<Rigidbody>();
    const Vec3 start = child.GetTransform().Position();
    body.SetUseGravity(false);
    body.SetVelocity({0, 1, 0});
    for (int i = 0; i < 10; ++i) engine.Step(kStep);
    ExpectVec(child.GetTransform().Position(), start + Vec3(0, 0.2f, 0), 1e-4f);
}

TEST(Rigidbody, KinematicBodiesIgnoreForcesAndStartFromRestWhenReleased) {
    Engine engine;
    Node& node = engine.GetScene().CreateNode("magnet");
    node.AddComponent<SphereCollider>(0.1f);
    Rigidbody& body = node.AddComponent<Rigidbody>();
    body.SetVelocity({0, 10, 0});
    engine.Step(kStep);
    body.SetKinematic(true);
    EXPECT_EQ(body.Velocity(), Vec3(0.0f));
    body.AddForce({0, 500, 500});
    body.AddTorque({0, 500, 500});
    const Vec3 held = node.GetTransform().Position();
    for (int i = 0; i < 5; ++i) engine.Step(kStep);
    EXPECT_EQ(node.GetTransform().Position(), held);

    body.SetKinematic(false);
    body.SetMass(4.0f);
    body.AddForce({0, 800, 800});
    engine.Step(kStep);
    ExpectVec(body.Velocity(), {0, 800.0f / 4.0f * kStep + kG * kStep, 800.0f / 4.0f * kStep},
              1e-4f);
}

TEST(Rigidbody, BadMassIsReportedAndIgnored) {
    Engine engine;
    auto sink = std::make_unique<RecordingLogSink>();
    RecordingLogSink& lines = *sink;
    engine.Log().SetSink(std::move(sink));
    Node& node = engine.GetScene().CreateNode("piece");
    Rigidbody& body = node.AddComponent<Rigidbody>();
    body.SetMass(3.0f);
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        body.SetMass(bad);
        EXPECT_EQ(body.Mass(), 3.0f);
    }
    EXPECT_TRUE(lines.Contains("Rigidbody on 'piece': mass"));
}

}  // namespace
}  // namespace engine
