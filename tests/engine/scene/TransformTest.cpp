/*
 * Checks the arithmetic and the bookkeeping of Transform: local and world poses, parent changes,
 * child order, lookup by path and the handling of unusual scales and rotations. Each test builds a
 * small hierarchy in a fresh engine, sets values in one space and reads them in the other.
 * Expected numbers are worked out by hand or taken from the pose before a change that must
 * preserve it. Comparisons allow for float rounding except where a value must be stored unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/runtime/Engine.h"

namespace engine {
namespace {

constexpr float kTol = 1e-4f;

void ExpectVec(Vec3 actual, Vec3 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Same rotation (q and -q are the same rotation).
void ExpectRotation(Quat actual, Quat expected, float tolDegrees = 0.01f) {
    // Compares the angle between the rotations in degrees, not the four components, which could
    // all have opposite signs for an equal rotation.
    EXPECT_LT(Angle(actual, expected), tolDegrees);
}

struct Fixture : ::testing::Test {
    Engine engine;
    // Bound to the engine's own scene, so engine must stay declared above it: members are
    // initialised in order of declaration.
    Scene& scene = engine.GetScene();
    Transform& Make(const char* name, Transform* parent = nullptr) {
        return scene.CreateNode(name, parent).GetTransform();
    }
};

using TransformTest = Fixture;

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
    Transform& parent = Make("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("child", &parent);
    // The offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by the parent's
    // 10 to give x = 12.
    child.SetLocalPosition({0, 0, 1});  // one unit forward of the parent, scaled by 2

    // Yaw 90 turns forward (+z) to right (+x).
    ExpectVec(child.Position(), {12, 0, 0});
    ExpectVec(child.Forward(), {1, 0, 0});
    ExpectVec(child.LossyScale(), {2, 2, 2});
    ExpectVec(parent.TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectVec(parent.InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // A direction is only rotated and keeps its length; TransformVector below applies the scale
    // too and gives 2. Neither adds the parent's position.
    ExpectVec(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectVec(parent.TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectVec(parent.InverseTransformDirection({1, 0, 0}), {0, 0, 1});

    // Moving the parent moves the child's cached world pose.
    parent.SetLocalPosition({0, 5, 0});
    // The child's pose was read before the move, so a stale cache would still return (12, 0, 0).
    // The offset of 2 along x now starts at (0, 5, 0).
    ExpectVec(child.Position(), {2, 5, 0});
}

TEST_F(TransformTest, SettingWorldValuesUnderARotatedScaledParent) {
    Transform& parent = Make("parent");
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalEulerAngles({30, 45, 10});
    parent.SetLocalScale({2, 0.5f, 3});
    Transform& child = Make("child", &parent);
    // The position is set before the rotation, and both are checked afterwards, so turning the
    // child must not shift it.
    child.SetPosition({-4, 7, 2});
    child.SetRotation(EulerToQuat({10, 20, 30}));
    ExpectVec(child.Position(), {-4, 7, 2});
    ExpectRotation(child.Rotation(), EulerToQuat({10, 20, 30}));
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseUnderRotationAndNonUniformScale) {
    Transform& a = Make("a");
    a.SetLocalPosition({3, -1, 2});
    a.SetLocalEulerAngles({0, 90, 0});
    a.SetLocalScale({2, 3, 4});
    Transform& b = Make("b");
    b.SetLocalPosition({-5, 4, 1});
    b.SetLocalEulerAngles({90, 180, 0});
    b.SetLocalScale({0.5f, 2, 1});
    Transform& node = Make("node", &a);
    node.SetLocalPosition({1, 2, 3});
    node.SetLocalEulerAngles({0, 90, 0});  // square to a's axes: its world scale is exact
    node.SetLocalScale({1, 2, 3});

    const Vec3 position = node.Position();
    const Quat rotation = node.Rotation();
    const Vec3 scale = node.LossyScale();
    // Turned by 90 degrees, the node's x axis lies along a's z axis and its z axis along a's x
    // axis. The scales combine as 1 * 4, 2 * 3 and 3 * 2.
    ExpectVec(scale, {4, 6, 6});

    node.SetParent(&b);
    ExpectVec(node.Position(), position);
    ExpectRotation(node.Rotation(), rotation);
    ExpectVec(node.LossyScale(), scale);
    // Tests a point away from the origin, which needs position, rotation and scale to be right
    // together. The node scales (1, 1, 1) to (1, 2, 3), yaw 90 turns that into (3, 2, -1), and its
    // old local position (1, 2, 3) is added in a's space.
    ExpectVec(node.TransformPoint({1, 1, 1}), a.TransformPoint(Vec3(1, 2, 3) + Vec3(3, 2, -1)));

    node.SetParent(nullptr);
    ExpectVec(node.Position(), position);
    ExpectRotation(node.Rotation(), rotation);
    // Without a parent, local and world values are the same, so the kept world pose must now be
    // found in the local fields.
    ExpectVec(node.LocalScale(), scale);
    ExpectVec(node.LocalPosition(), position);
}

TEST_F(TransformTest, ReparentingASkewedNodeStillKeepsPositionAndRotation) {
    // A node turned 30 degrees under a non-uniformly scaled parent is skewed in the
    // world; a scale vector cannot express that, but position and rotation survive.
    Transform& a = Make("a");
    a.SetLocalEulerAngles({0, 90, 0});
    a.SetLocalScale({2, 3, 4});
    Transform& node = Make("node", &a);
    node.SetLocalPosition({1, 2, 3});
    node.SetLocalEulerAngles({0, 30, 0});
    const Vec3 position = node.Position();
    const Quat rotation = node.Rotation();
    node.SetParent(nullptr);
    ExpectVec(node.Position(), position);
    ExpectRotation(node.Rotation(), rotation);
}

TEST_F(TransformTest, ReparentingCanKeepLocalValuesInstead) {
    Transform& a = Make("a");
    a.SetLocalPosition({3, 0, 0});
    Transform& node = Make("node");
    node.SetLocalPosition({1, 2, 3});
    // The second argument set to false keeps the local values, so the world position changes: 3
    // from the parent plus 1 makes x = 4.
    node.SetParent(&a, false);
    ExpectVec(node.LocalPosition(), {1, 2, 3});
    ExpectVec(node.Position(), {4, 2, 3});
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndParentChangesMoveThem) {
    Transform& root = Make("root");
    Transform& first = Make("first", &root);
    Transform& second = Make("second", &root);
    Transform& third = Make("third", &root);
    ASSERT_EQ(root.ChildCount(), 3u);
    EXPECT_EQ(&root.Child(0), &first);
    EXPECT_EQ(third.SiblingIndex(), 2);

    Transform& other = Make("other");
    second.SetParent(&other);
    ASSERT_EQ(root.ChildCount(), 2u);
    // Removing the middle child closes the gap: third moves from index 2 to index 1 and keeps its
    // place after first.
    EXPECT_EQ(&root.Child(1), &third);
    EXPECT_EQ(second.Parent(), &other);
    EXPECT_TRUE(second.IsChildOf(other));
    EXPECT_FALSE(second.IsChildOf(root));
}

TEST_F(TransformTest, FindsDescendantsByPath) {
    Transform& root = Make("root");
    Transform& arm = Make("Arm", &root);
    Transform& hand = Make("Hand", &arm);
    EXPECT_EQ(root.Find("Arm/Hand"), &hand);
    EXPECT_EQ(root.Find("Arm"), &arm);
    EXPECT_EQ(root.Find(""), &root);
    // The whole path has to match; finding Arm but no Foot below it gives null, not the last node
    // reached.
    EXPECT_EQ(root.Find("Arm/Foot"), nullptr);
}

TEST_F(TransformTest, AParentScaledToNothingDoesNotPoisonChildren) {
    Transform& bubble = Make("bubble");
    bubble.SetLocalScale({0, 0, 0});
    Transform& button = Make("button", &bubble);
    button.SetPosition({1, 2, 3});
    const Vec3 local = button.LocalPosition();
    // Converting a world position to local space would divide by the parent's zero scale and give
    // infinity or NaN. No local position can put the button at (1, 2, 3) under such a parent, so
    // only finiteness is checked.
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
}

TEST_F(TransformTest, RotationsAreKeptWhenUnitAndNormalisedOtherwise) {
    Transform& t = Make("t");
    // Already unit length (as Euler angles and products of unit rotations give them):
    // stored as given, bit for bit.
    const Quat unit = EulerToQuat({10, 20, 30}) * EulerToQuat({0, 45, 0});
    t.SetLocalRotation(unit);
    // Compared exactly, since normalising again could change the last bits of a rotation that was
    // already fine.
    EXPECT_EQ(t.LocalRotation(), unit);

    struct Case {
        Quat given;
        Quat stored;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Quat takes w first. In the third case the squared length is 0.49 + 0.49 = 0.98, so 0.7 is
    // divided by about 0.98995 and becomes 0.7071068. The last two have no usable length to divide
    // by and fall back to the identity.
    const Case cases[] = {
        {Quat(2, 0, 0, 0), kIdentityQuat},                             // too long
        {Quat(0, 0, 0.5f, 0), Quat(0, 0, 1, 0)},                       // too short
        {Quat(0.7f, 0.7f, 0, 0), Quat(0.7071068f, 0.7071068f, 0, 0)},  // off by 2 %
        {Quat(0, 0, 0, 0), kIdentityQuat},                             // no rotation at all
        {Quat(nan, 0, 0, 1), kIdentityQuat},                           // not a number
    };
    for (const Case& c : cases) {
        t.SetLocalRotation(c.given);
        const Quat q = t.LocalRotation();
        EXPECT_NEAR(glm::dot(q, q), 1.0f, 1e-6f);
        // Compared by component, so a result with its signs flipped would fail here although it
        // stands for the same rotation.
        EXPECT_NEAR(q.w, c.stored.w, 1e-6f);
        EXPECT_NEAR(q.x, c.stored.x, 1e-6f);
        EXPECT_NEAR(q.y, c.stored.y, 1e-6f);
        EXPECT_NEAR(q.z, c.stored.z, 1e-6f);
    }
}

}  // namespace
}  // namespace engine
