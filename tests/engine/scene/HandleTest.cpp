/*
 * Checks that a Ref follows its object's life: it gives the object until a requested destruction
 * is carried out in Engine::Step, and reads as none from then on. The tests keep handles to nodes,
 * components and transforms, destroy the nodes, step once and look again. They also cover equality
 * of dead handles, casts between component types, and handles to a type that is only declared.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"

namespace engine {
namespace {

class Marker : public Component {
public:
    int value = 0;
};

// Defined only at the end of this file: the node is reached through the handle's Object.
class DeclaredLater;
// With the type incomplete, the compiler cannot convert it to Component, so the check is left to
// dynamic_cast at run time. A cast of null gives null, which is how an empty or dead handle ends
// up returning false.
bool HideNodeOf(const Ref<DeclaredLater>& handle) {
    auto* component = dynamic_cast<Component*>(handle.GetObject());
    if (component == nullptr) return false;
    component->GetNode().SetActive(false);
    return true;
}

TEST(Handle, ReadsNoneOnceDestructionIsCarriedOut) {
    Engine engine;
    Node& node = engine.GetScene().CreateNode("find");
    Marker& marker = node.AddComponent<Marker>();
    Ref<Node> nodeRef = node;
    Ref<Marker> markerRef = marker;
    Ref<Transform> transformRef = node.GetTransform();
    ASSERT_EQ(nodeRef.Get(), &node);

    node.Destroy();
    // A request: still there for the rest of the frame.
    EXPECT_EQ(markerRef.Get(), &marker);
    engine.Step(1.0f / 60.0f);

    EXPECT_EQ(nodeRef, nullptr);
    EXPECT_EQ(markerRef, nullptr);
    EXPECT_EQ(transformRef, nullptr);
    EXPECT_FALSE(markerRef);
    EXPECT_EQ(engine.GetScene().NodeCount(), 0u);
}

TEST(Handle, SlotReuseDoesNotResurrectOldHandles) {
    Engine engine;
    Node& first = engine.GetScene().CreateNode("a");
    Ref<Node> old = first;
    first.Destroy();
    // A step of zero length is enough to carry out the destruction; no game time has to pass.
    engine.Step(0.0f);
    // The freed slot is taken by a new node; the old handle must not see it.
    Node& second = engine.GetScene().CreateNode("b");
    Ref<Node> fresh = second;
    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_EQ(fresh.Get(), &second);
    // A dead handle equals none, while the fresh one names a live node, so the two differ even if
    // they share a slot.
    EXPECT_FALSE(old == fresh);
}

TEST(Handle, DestroyedHandlesCompareEqualToEachOtherAndToNone) {
    Engine engine;
    Ref<Marker> a = engine.GetScene().CreateNode("a").AddComponent<Marker>();
    Ref<Marker> b = engine.GetScene().CreateNode("b").AddComponent<Marker>();
    EXPECT_FALSE(a == b);
    a->GetNode().Destroy();
    b->GetNode().Destroy();
    engine.Step(0.0f);
    EXPECT_TRUE(a == b);
    // Which object a handle once named no longer counts after destruction: a and b differed while
    // alive and now both equal an empty handle.
    EXPECT_TRUE(a == Ref<Marker>());
}

TEST(Handle, ChildrenGoWithTheirParent) {
    Engine engine;
    Scene& scene = engine.GetScene();
    Node& parent = scene.CreateNode("parent");
    Node& child = scene.CreateNode("child", &parent.GetTransform());
    Node& grandchild = scene.CreateNode("grandchild", &child.GetTransform());
    Node& other = scene.CreateNode("other");
    Ref<Node> childRef = child;
    Ref<Node> grandchildRef = grandchild;
    parent.Destroy();
    engine.Step(0.0f);
    EXPECT_EQ(childRef, nullptr);
    EXPECT_EQ(grandchildRef, nullptr);
    // Four nodes were made and one Destroy call took three of them: the parent, its child and its
    // grandchild.
    EXPECT_EQ(scene.NodeCount(), 1u);
    EXPECT_EQ(scene.Nodes()[0].get(), &other);
}

TEST(Handle, UpcastAndDowncast) {
    Engine engine;
    Marker& marker = engine.GetScene().CreateNode("n").AddComponent<Marker>();
    Ref<Component> base = Ref<Marker>(marker);
    EXPECT_EQ(base.Get(), &marker);
    EXPECT_EQ(RefCast<Marker>(base).Get(), &marker);
    // The object behind the handle is a Marker, so casting to an unrelated component type gives
    // none instead of a wrong pointer.
    EXPECT_EQ(RefCast<Transform>(base).Get(), nullptr);
}

class DeclaredLater : public Component {};

TEST(Handle, ReachesItsObjectWhereTheTypeIsOnlyDeclared) {
    Engine engine;
    Node& node = engine.GetScene().CreateNode("mud");
    const Ref<DeclaredLater> handle = node.AddComponent<DeclaredLater>();
    EXPECT_TRUE(HideNodeOf(handle));
    EXPECT_FALSE(node.ActiveSelf());

    node.Destroy();
    engine.Step(1.0f / 60.0f);
    // The untyped access follows the same rule as Get: null once the node's destruction is carried
    // out.
    EXPECT_EQ(handle.GetObject(), nullptr);
    EXPECT_FALSE(HideNodeOf(handle));
    EXPECT_FALSE(HideNodeOf(Ref<DeclaredLater>()));
}

}  // namespace
}  // namespace engine
