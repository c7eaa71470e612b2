/*
 * Drives a magnet through a throw and the two stages of pulling it back, in a bare engine without
 * the game fixture. MagnetScene hangs the magnet under a turned holder and runs one frame so that
 * it finds its body. Throw then detaches it and hands it to physics, while PrepareForPull takes it
 * back from physics and sets the path that PullMagnet and AutoPullMagnet place it on. Expected
 * speeds are worked out from mass and inertia, and path ends are compared exactly.
 */
#include "game/sea/Magnet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/services/Haptics.h"

namespace game::test {
namespace {

// One frame of this length runs one physics step, which the throw test relies on when it counts
// steps.
constexpr float kStep = 0.02f;
constexpr float kDegreesPerRadian = 57.2957795f;

// A magnet of 10 kg with a solid ball of radius 1 (inertia 2/5 m r^2 = 4), no gravity,
// kinematic under a turned holder, as it hangs at the rod.
struct MagnetScene {
    MagnetScene() {
        engine.SetHaptics(std::make_unique<engine::RecordingHaptics>(&engine.GetTime()));
        engine::Scene& scene = engine.GetScene();
        engine::Node& holder = scene.CreateNode("Holder");
        holder.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
        holder.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
        engine::Node& node = scene.CreateNode("Magnet", &holder.GetTransform());
        node.GetTransform().SetLocalPosition({0.0f, -1.0f, 0.0f});
        node.AddComponent<engine::SphereCollider>(1.0f);
        body = &node.AddComponent<engine::Rigidbody>();
        body->SetMass(10.0f);
        body->SetUseGravity(false);
        body->SetKinematic(true);
        magnet = &node.AddComponent<Magnet>();
        trail = &scene.CreateNode("Trail", &node.GetTransform());
        // The trail starts hidden so that the test can see Throw switch it on.
        trail->SetActive(false);
        magnet->trailObject = *trail;
        engine.Step(kStep);  // before the first frame the magnet takes its body
    }

    engine::RecordingHaptics& Haptics() {
        // A cast to a reference throws when the type does not match, so a wrong haptics service
        // fails the test at once.
        return dynamic_cast<engine::RecordingHaptics&>(engine.Haptics());
    }

    // The engine owns the scene, so the pointers below are valid only as long as this member
    // lives.
    engine::Engine engine;
    engine::Rigidbody* body = nullptr;
    Magnet* magnet = nullptr;
    engine::Node* trail = nullptr;
};

void ExpectNear(engine::Vec3 actual, engine::Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Magnet, ThrowPushesForOnePhysicsStepWithTheSameVectorAsTorque) {
    struct Case {
        engine::Vec3 power;
        engine::Vec2 thrown;
        engine::Vec3 force;  // newtons, and newton metres of torque
    };
    // In the second case the force is 2 * -100 = -200 for x, 0.5 * 900 = 450 for y and 3 * 900 =
    // 2700 for z.
    const Case cases[] = {
        {{1, 1, 1}, {0, 800}, {0, 800, 800}},
        // The upward value drives both y and z, the sideways one x.
        {{2, 0.5f, 3}, {-100, 900}, {-200, 450, 2700}},
    };
    for (const Case& c : cases) {
        // Every case gets a new scene, so the body starts at rest and the speeds below come from
        // this throw alone.
        MagnetScene scene;
        Magnet& magnet = *scene.magnet;
        EXPECT_EQ(magnet.rigidbody.Get(), scene.body);
        magnet.power = c.power;
        // This is the world position. The magnet hangs 1 below the holder at (1, 2, 3), so it is
        // at about (1, 1, 3) and must stay there when it loses its parent.
        const engine::Vec3 before = magnet.GetTransform().Position();
        magnet.Throw(c.thrown);

        EXPECT_EQ(magnet.GetTransform().Parent(), nullptr);
        ExpectNear(magnet.GetTransform().Position(), before, 1e-5f);
        EXPECT_TRUE(scene.trail->ActiveSelf());
        EXPECT_FALSE(scene.body->IsKinematic());
        EXPECT_EQ(scene.Haptics().Count(engine::HapticPulse::Medium), 1);

        scene.engine.Step(kStep);
        // F / m over one step; the torque over the inertia 4, in degrees per second.
        const engine::Vec3 velocity = c.force * (kStep / 10.0f);
        // A force of 800 gives 800 * 0.02 / 10 = 1.6 units per second, and as torque 800 * 0.02 /
        // 4 = 4 radians, or about 229 degrees, per second. The larger numbers are why the spin has
        // a wider tolerance.
        const engine::Vec3 spin = c.force * (kStep / 4.0f) * kDegreesPerRadian;
        ExpectNear(scene.body->Velocity(), velocity, 1e-4f);
        ExpectNear(scene.body->AngularVelocity(), spin, 1e-2f);
        // Continuous force for one step only: nothing more is added afterwards.
        scene.engine.Step(kStep);
        // With no gravity, an unchanged speed means that no force was left over for the second
        // step.
        ExpectNear(scene.body->Velocity(), velocity, 1e-4f);
        ExpectNear(scene.body->AngularVelocity(), spin, 1e-2f);
    }
}

TEST(Magnet, PullPathIsClampedAndEndsExactlyOnItsPoints) {
    MagnetScene scene;
    Magnet& magnet = *scene.magnet;
    // Values such as 0.1 and 0.7 have no exact binary form. A path computed as a + (b - a) * t
    // could miss b by a rounding error at t = 1, and the exact comparisons below would show it.
    magnet.midPosition = {0.1f, 0.7f, 3.3f};
    magnet.startPosition = {0.3f, 1.5f, 0.45f};
    // The throw and ten steps leave the magnet detached, moving and spinning, so PrepareForPull
    // has real motion and rotation to undo.
    magnet.Throw({0, 800});
    scene.engine.Step(kStep * 10);
    const engine::Vec3 landing{0.7f, -0.9f, 7.13f};
    magnet.movePositions = {{9, 9, 9}};  // a path left from an earlier throw

    magnet.PrepareForPull(landing);
    ASSERT_EQ(magnet.movePositions.size(), 3u);
    EXPECT_EQ(magnet.movePositions[0], landing);
    EXPECT_EQ(magnet.movePositions[1], magnet.midPosition);
    EXPECT_EQ(magnet.movePositions[2], magnet.startPosition);
    EXPECT_TRUE(scene.body->IsKinematic());
    EXPECT_EQ(magnet.GetTransform().Rotation(), engine::kIdentityQuat);

    // NaN fails every comparison, so an ordinary clamp can let it through into the position. The
    // table expects it to count as no progress.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        bool automatic;
        float progress;
        engine::Vec3 expected;
    };
    // PullMagnet covers the way from the landing point to midPosition, and AutoPullMagnet the way
    // from there to startPosition. Progress outside 0 to 1 stops at the nearer end.
    const Step steps[] = {
        {false, -0.5f, landing},
        {false, 0.0f, landing},
        {false, 1.0f, magnet.midPosition},
        {false, 3.0f, magnet.midPosition},
        {false, nan, landing},
        {true, -2.0f, magnet.midPosition},
        {true, 0.0f, magnet.midPosition},
        {true, 1.0f, magnet.startPosition},
        {true, 7.0f, magnet.startPosition},
    };
    // All rows share one magnet, so each call must place it from the path alone and not from where
    // the previous row left it.
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message()
                     << (s.automatic ? "AutoPullMagnet " : "PullMagnet ") << s.progress);
        if (s.automatic) {
            magnet.AutoPullMagnet(s.progress);
        } else {
            magnet.PullMagnet(s.progress);
        }
        // Exactly, not nearly: the reel-in ends on the rod.
        EXPECT_EQ(magnet.GetTransform().Position(), s.expected);
        // Kinematic: the next physics step leaves the magnet where it was put.
        scene.engine.Step(kStep);
        EXPECT_EQ(magnet.GetTransform().Position(), s.expected);
    }
    // Between the ends the path is a straight line: a quarter of the way from z 7.13 to 3.3 is
    // about 6.17.
    magnet.PullMagnet(0.25f);
    ExpectNear(magnet.GetTransform().Position(), landing + (magnet.midPosition - landing) * 0.25f,
               1e-5f);
    magnet.AutoPullMagnet(0.5f);
    ExpectNear(magnet.GetTransform().Position(), (magnet.midPosition + magnet.startPosition) * 0.5f,
               1e-5f);
}

TEST(Magnet, PullWithoutAPathLeavesTheMagnetWhereItIs) {
    MagnetScene scene;
    Magnet& magnet = *scene.magnet;
    const engine::Vec3 at = magnet.GetTransform().Position();
    // PrepareForPull has not been called, so there are no path points to read and both calls must
    // return without moving anything.
    magnet.PullMagnet(0.5f);
    magnet.AutoPullMagnet(0.5f);
    EXPECT_EQ(magnet.GetTransform().Position(), at);
}

}  // namespace
}  // namespace game::test
