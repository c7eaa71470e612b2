/*
 * Checks when components receive their lifecycle hooks and what a scene's queries and version
 * counters report. Probes write the hooks they receive to a journal, the tests build or change a
 * scene, advance it with Engine::Step, and compare the journal with the exact expected order.
 * Creation and enabling happen at once or when a scene build ends, start and updates come inside a
 * step, and requested destruction is carried out at a step's end. Journals are cleared between
 * stages so that each comparison covers one stage. A journal must outlive the probes that write to
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"

namespace engine {
namespace {

// Writes every hook it receives into a shared journal.
class Probe : public Component {
public:
    Probe(std::vector<std::string>& journal, std::string id)
        : journal_(journal), id_(std::move(id)) {}
    void OnCreate() override { Write("create"); }
    void OnStart() override { Write("start"); }
    void OnUpdate() override { Write("update"); }
    void OnLateUpdate() override { Write("late"); }
    void OnFixedUpdate() override {
        // Off unless asked for, since whether a frame holds a physics step depends on the time
        // built up so far. Frames of 1/60 s are shorter than the 0.02 s step, so journals would
        // otherwise gain entries in some frames and not in others.
        if (recordFixed) Write("fixed");
    }
    void OnDestroy() override { Write("destroy"); }
    void OnEnable() override { Write("enable"); }
    void OnDisable() override { Write("disable"); }
    const std::string& Id() const { return id_; }
    bool recordFixed = false;

private:
    void Write(const char* hook) { journal_.push_back(id_ + ":" + hook); }
    std::vector<std::string>& journal_;
    std::string id_;
};

// On creation lists every active probe in the scene, as a manager lists its finds.
class Lister : public Component {
public:
    std::vector<std::string> seen;
    // Runs before the probes' own creation hooks when the lister is made first, so the result
    // shows whether components are findable before they are created.
    void OnCreate() override {
        for (Probe* p : GetScene().FindAll<Probe>()) seen.push_back(p->Id());
    }
};

using Journal = std::vector<std::string>;

TEST(Scene, CreationHooksWaitForTheWholeSceneInCreationOrder) {
    Journal journal;  // outlives the engine, whose shutdown runs destroy hooks
    Engine engine;
    Lister* lister = nullptr;
    engine.BuildScene([&](Scene& scene) {
        lister = &scene.CreateNode("manager").AddComponent<Lister>();
        scene.CreateNode("a").AddComponent<Probe>(journal, "a");
        scene.CreateNode("b").AddComponent<Probe>(journal, "b");
        // Still inside the build: the components exist, but none of their hooks has run.
        EXPECT_TRUE(journal.empty());
    });
    // The manager was made first, yet it finds both probes, because creation hooks wait until the
    // whole scene is there. Code in OnCreate can rely on this to look up objects built later.
    EXPECT_EQ(lister->seen, (std::vector<std::string>{"a", "b"}));
    // Each component gets create and enable as a pair before the next one is handled; it is not
    // all creates followed by all enables.
    EXPECT_EQ(journal, (Journal{"a:create", "a:enable", "b:create", "b:enable"}));
}

TEST(Scene, AComponentAddedAtRunTimeIsCreatedAtOnceAndStartsBeforeItsFirstUpdate) {
    Journal journal;  // outlives the engine, whose shutdown runs destroy hooks
    Engine engine;
    Node& node = engine.GetScene().CreateNode("n");
    node.AddComponent<Probe>(journal, "p");
    // No step was needed for these two hooks. Outside a scene build they run within AddComponent.
    EXPECT_EQ(journal, (Journal{"p:create", "p:enable"}));
    journal.clear();
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(journal, (Journal{"p:start", "p:update", "p:late"}));
    journal.clear();
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(journal, (Journal{"p:update", "p:late"}));
}

TEST(Scene, HiddenNodesGetNoHooksAndAreCreatedWhenFirstShown) {
    Journal journal;  // outlives the engine, whose shutdown runs destroy hooks
    Engine engine;
    Node* parent = nullptr;
    engine.BuildScene([&](Scene& scene) {
        parent = &scene.CreateNode("parent");
        // Hidden before the child exists, so the child's probe is never active during the build
        // and its creation is put off.
        parent->SetActive(false);
        Node& child = scene.CreateNode("child", &parent->GetTransform());
        child.AddComponent<Probe>(journal, "c");
    });
    EXPECT_TRUE(journal.empty());
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(engine.GetScene().FindAll<Probe>().empty());
    // Passing true includes components on inactive nodes; the probe exists although none of its
    // hooks has run.
    EXPECT_EQ(engine.GetScene().FindAll<Probe>(true).size(), 1u);

    parent->SetActive(true);
    // Showing the parent creates and enables the child's probe within SetActive; its start hook
    // still waits for the next step.
    EXPECT_EQ(journal, (Journal{"c:create", "c:enable"}));
    journal.clear();
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(journal, (Journal{"c:start", "c:update", "c:late"}));

    journal.clear();
    parent->SetActive(false);
    engine.Step(1.0f / 60.0f);
    // The disable hook runs within SetActive, and the following step adds nothing for a hidden
    // node.
    EXPECT_EQ(journal, (Journal{"c:disable"}));
}

TEST(Scene, FixedUpdatesFollowGameTimeInPhysicsSteps) {
    Journal journal;  // outlives the engine, whose shutdown runs destroy hooks
    Engine engine;
    engine.GetScene().CreateNode("n").AddComponent<Probe>(journal, "p").recordFixed = true;
    engine.Step(1.0f / 60.0f);  // starts it; 0.0167 s is not yet a 0.02 s step
    journal.clear();
    int fixed = 0;
    // With the frame above this makes 60 frames of 1/60 s, thus 1 s of game time, and 1 / 0.02 =
    // 50 steps.
    for (int frame = 0; frame < 59; ++frame) {
        engine.Step(1.0f / 60.0f);
        // The comparison adds 1 for a match and 0 otherwise. The journal is emptied each frame so
        // that no entry is counted twice.
        for (const auto& line : journal) fixed += line == "p:fixed";
        journal.clear();
    }
    // One second of frames holds 50 physics steps; the first falls in the second frame.
    EXPECT_EQ(engine.GetTime().fixedStepCount, 50u);
    EXPECT_EQ(fixed, 50);
}

TEST(Scene, ComponentsInChildrenComeInHierarchyOrder) {
    Journal journal;  // outlives the engine, whose shutdown runs destroy hooks
    Engine engine;
    Scene& scene = engine.GetScene();
    Node& root = scene.CreateNode("root");
    Node& a = scene.CreateNode("a", &root.GetTransform());
    Node& a1 = scene.CreateNode("a1", &a.GetTransform());
    Node& b = scene.CreateNode("b", &root.GetTransform());
    // Created out of hierarchy order on purpose.
    b.AddComponent<Probe>(journal, "b");
    a1.AddComponent<Probe>(journal, "a1");
    a.AddComponent<Probe>(journal, "a");
    auto ids = [](const std::vector<Probe*>& probes) {
        std::vector<std::string> out;
        for (auto* p : probes) out.push_back(p->Id());
        return out;
    };
    EXPECT_EQ(ids(root.GetComponentsInChildren<Probe>()),
              (std::vector<std::string>{"a", "a1", "b"}));
    // A search of the scene follows the order in which the components were added, whereas the
    // search from root above walks the tree depth first.
    EXPECT_EQ(ids(scene.FindAll<Probe>()), (std::vector<std::string>{"b", "a1", "a"}));
    a.SetActive(false);
    // Hiding a takes a1 with it, since a node is active only while its parents are.
    EXPECT_EQ(ids(root.GetComponentsInChildren<Probe>()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(ids(root.GetComponentsInChildren<Probe>(true)),
              (std::vector<std::string>{"a", "a1", "b"}));
    // The single search skips inactive nodes as well, so it passes over a and a1 and returns b.
    EXPECT_EQ(root.GetComponentInChildren<Probe>()->Id(), "b");
    // The search starts at the node itself, so a1 finds its own probe, even though its parent is
    // hidden at this point.
    EXPECT_EQ(a1.GetComponentInParent<Probe>()->Id(), "a1");
}

TEST(Scene, DestructionRunsHooksAtTheEndOfTheFrameAndNotBefore) {
    Journal journal;  // outlives the engine, whose shutdown runs destroy hooks
    Engine engine;
    Scene& scene = engine.GetScene();
    Node& parent = scene.CreateNode("parent");
    parent.AddComponent<Probe>(journal, "parent");
    scene.CreateNode("child", &parent.GetTransform()).AddComponent<Probe>(journal, "child");
    engine.Step(1.0f / 60.0f);
    journal.clear();

    class Destroyer : public Component {
    public:
        Ref<Node> victim;
        // This component was added after the two probes, so their updates have already run when it
        // asks for the destruction. Their late updates still follow in the same frame.
        void OnUpdate() override {
            if (victim) victim->Destroy();
        }
    };
    scene.CreateNode("destroyer").AddComponent<Destroyer>().victim = parent;
    engine.Step(1.0f / 60.0f);
    // The doomed node still gets the rest of its frame, then goes with its child.
    EXPECT_EQ(journal,
              (Journal{"parent:update", "child:update", "parent:late", "child:late",
                       "parent:disable", "parent:destroy", "child:disable", "child:destroy"}));
    EXPECT_EQ(scene.NodeCount(), 1u);
}

TEST(Scene, AComponentAddedDuringUpdatesWaitsForTheNextFrame) {
    Journal journal;  // outlives the engine, whose shutdown runs destroy hooks
    Engine engine;
    class Spawner : public Component {
    public:
        explicit Spawner(Journal& j) : journal(j) {}
        Journal& journal;
        bool done = false;
        void OnUpdate() override {
            if (done) return;
            // Without the flag the second step would spawn another probe and its create and enable
            // would show up in the journal.
            done = true;
            GetScene().CreateNode("spawned").AddComponent<Probe>(journal, "s");
        }
    };
    engine.GetScene().CreateNode("spawner").AddComponent<Spawner>(journal);
    engine.Step(1.0f / 60.0f);
    // Created at once, but no start or update in the frame it was made.
    EXPECT_EQ(journal, (Journal{"s:create", "s:enable"}));
    journal.clear();
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(journal, (Journal{"s:start", "s:update", "s:late"}));
}

TEST(Scene, StructureVersionGrowsOnHierarchyAndComponentChangesOnly) {
    Engine engine;
    Scene& scene = engine.GetScene();
    Node& a = scene.CreateNode("a");
    Node& b = scene.CreateNode("b");
    Journal journal;
    std::uint64_t seen = scene.StructureVersion();
    // Compares with the last version seen and then moves on to the current one, so each call
    // answers only for the changes since the previous call.
    const auto grew = [&] {
        const bool changed = scene.StructureVersion() != seen;
        seen = scene.StructureVersion();
        return changed;
    };
    // Poses, flags and activation do not change the shape.
    a.GetTransform().SetLocalPosition({1, 2, 3});
    a.GetTransform().SetLocalScale({2, 2, 2});
    a.SetActive(false);
    a.SetActive(true);
    b.GetTransform().SetParent(nullptr);  // already a root
    // One check covers all five calls above; any one of them raising the version would fail it.
    EXPECT_FALSE(grew());

    b.GetTransform().SetParent(&a.GetTransform());
    EXPECT_TRUE(grew());
    b.AddComponent<Probe>(journal, "b");
    EXPECT_TRUE(grew());
    scene.CreateNode("c", &b.GetTransform());
    EXPECT_TRUE(grew());
    b.Destroy();
    EXPECT_FALSE(grew());  // a request; the shape changes when it is carried out
    engine.Step(1.0f / 60.0f);
    // The same destruction that left the version alone when requested raises it now, because b and
    // its child c really leave the scene.
    EXPECT_TRUE(grew());
}

TEST(Scene, PoseVersionGrowsWithEveryPoseOrParentChange) {
    Engine engine;
    Scene& scene = engine.GetScene();
    Node& a = scene.CreateNode("a");
    Node& b = scene.CreateNode("b");
    const std::uint64_t before = scene.PoseVersion();
    (void)b.GetTransform().Position();  // reading changes nothing
    a.SetActive(false);
    a.SetActive(true);
    EXPECT_EQ(scene.PoseVersion(), before);
    using Change = void (*)(Transform&, Transform&);
    // Lambdas without captures convert to plain function pointers, so the changes can sit in one
    // array and each gets its own check. Both transforms are passed because the last change needs
    // a second one.
    const Change changes[] = {
        [](Transform& t, Transform&) {
            t.SetLocalPosition({1, 2, 3});
        },
        [](Transform& t, Transform&) { t.SetLocalRotation(glm::angleAxis(0.2f, Vec3(0, 1, 0))); },
        [](Transform& t, Transform&) { t.SetLocalScale(Vec3(2.0f)); },
        [](Transform& t, Transform&) { t.SetLocalPositionAndRotation({}, kIdentityQuat); },
        [](Transform& t, Transform&) {
            t.SetPosition({4, 0, 0});
        },
        [](Transform& t, Transform& other) { other.SetParent(&t); },
    };
    for (Change change : changes) {
        // Read anew for each change, so one that fails to raise the version cannot hide behind an
        // earlier one that did.
        const std::uint64_t was = scene.PoseVersion();
        change(a.GetTransform(), b.GetTransform());
        EXPECT_GT(scene.PoseVersion(), was);
    }
}

TEST(Scene, ADestroyHookMayDestroyOtherNodesWhichGoWithTheirHooksTheSameFrame) {
    Journal journal;  // outlives the engine, whose shutdown runs destroy hooks
    Engine engine;
    Scene& scene = engine.GetScene();
    // Each link's destruction asks for the next one's; the last makes a node below itself.
    class Link : public Component {
    public:
        Ref<Node> next;
        bool spawn = false;
        void OnDestroy() override {
            // Asks for the next node's destruction while this one is being carried out. The engine
            // has to keep taking up new requests until none are left, or b and c would last into
            // another frame.
            if (next) next->Destroy();
            if (spawn) {
                // The new node hangs below a node that is already going, so it must go too, after
                // being created and enabled like any other.
                Node& late = GetScene().CreateNode("late", &GetTransform());
                late.AddComponent<Probe>(*journal, "late");
            }
        }
        Journal* journal = nullptr;
    };
    Node& a = scene.CreateNode("a");
    Node& b = scene.CreateNode("b");
    Node& c = scene.CreateNode("c");
    Link& la = a.AddComponent<Link>();
    Link& lb = b.AddComponent<Link>();
    Link& lc = c.AddComponent<Link>();
    la.next = b;
    lb.next = c;
    lc.spawn = true;
    // Only c needs the journal, because only c has spawn set and uses the pointer.
    lc.journal = &journal;
    // Added after the Link on the same node, so the Link's destroy hook runs before the probe's
    // disable and destroy. This order matters for the journal expected below.
    b.AddComponent<Probe>(journal, "b");
    c.AddComponent<Probe>(journal, "c");
    Node& kept = scene.CreateNode("kept");
    kept.AddComponent<Probe>(journal, "kept");
    engine.Step(1.0f / 60.0f);
    journal.clear();

    a.Destroy();
    engine.Step(1.0f / 60.0f);
    // Node a has no probe, so its end leaves no entry. It requests b, b requests c, and c's Link
    // makes the late node before c's own probe is disabled. That is why late:create and
    // late:enable stand before c:disable, with late's own end last.
    EXPECT_EQ(journal, (Journal{"b:update", "c:update", "kept:update", "b:late", "c:late",
                                "kept:late", "b:disable", "b:destroy", "late:create", "late:enable",
                                "c:disable", "c:destroy", "late:disable", "late:destroy"}));
    EXPECT_EQ(scene.NodeCount(), 1u);
    // The surviving node has a transform as well as its probe, so a count of 1 means transforms
    // are not included.
    EXPECT_EQ(scene.ComponentCount(), 1u);
    EXPECT_EQ(scene.FindAll<Probe>().size(), 1u);
    journal.clear();
    engine.Step(1.0f / 60.0f);  // the scene holds nothing that went
    EXPECT_EQ(journal, (Journal{"kept:update", "kept:late"}));
}

// Only the per-frame hooks a class overrides are listed; a hook declared where it cannot
// be named counts as overridden.
class UpdatesOnly : public Component {
public:
    void OnUpdate() override {}
};
class InheritsUpdate : public UpdatesOnly {};
class HidesLateUpdate : public Component {
private:
    void OnLateUpdate() override {}
};
// These are checked at compile time. A class that overrides no per-frame hook gets an empty mask.
static_assert(HookMaskOf<Component>() == 0);
static_assert(HookMaskOf<UpdatesOnly>() == kUpdateHook);
// An override inherited from a base in between counts as much as one in the class itself.
static_assert(HookMaskOf<InheritsUpdate>() == kUpdateHook);
static_assert(HookMaskOf<HidesLateUpdate>() == kLateUpdateHook);
// Probe also overrides create, start, destroy, enable and disable, but those add no bits to the
// mask.
static_assert(HookMaskOf<Probe>() == (kFixedUpdateHook | kUpdateHook | kLateUpdateHook));

TEST(Scene, HooksInheritedOrHiddenStillRun) {
    Journal journal;
    Engine engine;
    class Base : public Component {
    public:
        Journal* journal = nullptr;
        void OnUpdate() override { journal->push_back("base update"); }
    };
    class Derived : public Base {};
    class Private : public Component {
    public:
        Journal* journal = nullptr;

    private:
        // Being private does not stop the call: access is checked against the base class through
        // which the hook is called, and the virtual call still lands here.
        void OnLateUpdate() override { journal->push_back("private late"); }
    };
    // The pointer is set after AddComponent returns, which is early enough because the hooks that
    // run during the add do not use it; the first use comes in the step.
    engine.GetScene().CreateNode("d").AddComponent<Derived>().journal = &journal;
    engine.GetScene().CreateNode("p").AddComponent<Private>().journal = &journal;
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(journal, (Journal{"base update", "private late"}));
}

// Looks at its children's flags from its own hooks, as a shell lists the pieces below it.
class ChildWatcher : public Component {
public:
    std::vector<bool> seenAtCreate, seenAtEnable, seenAtDisable;
    void OnCreate() override { seenAtCreate = Flags(); }
    void OnEnable() override { seenAtEnable = Flags(); }
    void OnDisable() override { seenAtDisable = Flags(); }

private:
    // Reads the effective state, which takes hidden parents into account, so the lists show
    // whether the whole subtree was updated before the hook ran.
    std::vector<bool> Flags() const {
        std::vector<bool> flags;
        for (Transform* child : GetTransform().Children()) {
            flags.push_back(child->GetNode().ActiveInHierarchy());
        }
        return flags;
    }
};

TEST(Scene, HooksOfANodeBeingShownOrHiddenSeeItsSubtreeAlreadyChanged) {
    Engine engine;
    Node* parent = nullptr;
    ChildWatcher* watcher = nullptr;
    engine.BuildScene([&](Scene& scene) {
        parent = &scene.CreateNode("shell");
        watcher = &parent->AddComponent<ChildWatcher>();
        scene.CreateNode("piece 1").GetTransform().SetParent(&parent->GetTransform());
        Node& hidden = scene.CreateNode("piece 2");
        hidden.GetTransform().SetParent(&parent->GetTransform());
        hidden.SetActive(false);
        // Hidden before the build ends, so the watcher's create and enable hooks are held back
        // until the node is shown below.
        parent->SetActive(false);
    });
    EXPECT_TRUE(watcher->seenAtCreate.empty()) << "no hook runs on a hidden node";

    parent->SetActive(true);
    // Piece 1 is already active when the create hook looks, while piece 2 stays hidden by its own
    // flag. If hooks ran before the change reached the children, the first entry would be false.
    EXPECT_EQ(watcher->seenAtCreate, (std::vector<bool>{true, false}));
    EXPECT_EQ(watcher->seenAtEnable, (std::vector<bool>{true, false}));

    parent->SetActive(false);
    // Piece 1 was not hidden itself, yet it already reads inactive through its parent when the
    // disable hook runs.
    EXPECT_EQ(watcher->seenAtDisable, (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace engine
