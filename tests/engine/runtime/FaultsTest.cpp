/*
 * Checks that an exception thrown by game code is caught, logged and counted by the engine while
 * everything else runs on. Faulty records each hook it receives and throws from chosen ones, so a
 * journal shows which hooks still arrived and the recorded log shows what was reported. One group
 * of tests breaks component hooks, from creation to destruction and on trigger contact. The other
 * breaks scene builders, where what the failed build made must vanish without ever hearing a hook.
 */
#include "engine/runtime/Faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;
constexpr float kStep = 0.02f;  // one physics step per frame

// Writes "node:hook" for every hook it gets and throws std::runtime_error("<hook>
// broke") from the hooks named in `throwIn`.
class Faulty : public Component {
public:
    Faulty(Journal& journal, std::set<std::string> throwIn)
        : journal_(journal), throwIn_(std::move(throwIn)) {}
    // The text given to Hook has to equal the method's name: the tests use one string both to
    // choose the throwing hook and to predict the engine's log line.
    void OnCreate() override { Hook("OnCreate"); }
    void OnEnable() override { Hook("OnEnable"); }
    void OnStart() override { Hook("OnStart"); }
    void OnFixedUpdate() override { Hook("OnFixedUpdate"); }
    void OnUpdate() override { Hook("OnUpdate"); }
    void OnLateUpdate() override { Hook("OnLateUpdate"); }
    void OnTriggerEnter(Collider&) override { Hook("OnTriggerEnter"); }
    void OnTriggerExit(Collider&) override { Hook("OnTriggerExit"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }

private:
    void Hook(const std::string& hook) {
        // Recorded before the throw, so a failing hook leaves the same entry as a sound one and
        // journals of both kinds can be compared directly.
        journal_.push_back(GetNode().Name() + ":" + hook);
        if (throwIn_.contains(hook)) throw std::runtime_error(hook + " broke");
    }
    Journal& journal_;
    // Hooks that throw do so on each call, not just the first; an empty set never throws.
    std::set<std::string> throwIn_;
};

// A headless engine whose log is recorded.
struct FaultsTest : ::testing::Test {
    Journal journal;  // outlives the engine, whose shutdown runs destroy hooks
    Engine engine;
    // Owned by the engine once the constructor has handed the sink over, so it is valid only as
    // long as the engine keeps that sink.
    RecordingLogSink* log = nullptr;

    FaultsTest() {
        auto sink = std::make_unique<RecordingLogSink>();
        // Must come before the move, which leaves `sink` null.
        log = sink.get();
        engine.Log().SetSink(std::move(sink));
    }
    // The error lines that report faults.
    std::vector<std::string> FaultLines() const {
        std::vector<std::string> out;
        for (const auto& line : log->Lines()) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a "starts with" test.
            if (line.level == LogLevel::Error && line.text.rfind("fault in ", 0) == 0) {
                out.push_back(line.text);
            }
        }
        return out;
    }
};

// Stage/Bad throws from `hook`; Stage/Good, made after it, never throws. Both live
// through building, frames with physics steps, a hide and show, and destruction.
Journal RunStage(Engine& engine, Journal& journal, const std::string& hook) {
    Node* stage = nullptr;
    Node* bad = nullptr;
    // The node pointers are carried out of the builder for use below. They stay valid even when
    // Bad throws in OnCreate or OnEnable, since that fault does not undo the build.
    engine.BuildScene([&](Scene& scene) {
        stage = &scene.CreateNode("Stage");
        bad = &scene.CreateNode("Bad", &stage->GetTransform());
        bad->AddComponent<Faulty>(journal, std::set<std::string>{hook});
        scene.CreateNode("Good", &stage->GetTransform())
            .AddComponent<Faulty>(journal, std::set<std::string>{});
    });
    engine.Step(kStep);
    // A second frame shows that a component whose hook threw in the first one is still called.
    engine.Step(kStep);
    bad->SetActive(false);
    bad->SetActive(true);
    engine.Step(kStep);
    stage->Destroy();
    engine.Step(kStep);
    return journal;
}

TEST(Faults, AHookThatThrowsIsLoggedCountedAndEverythingElseRunsOn) {
    Journal clean;
    {
        // A run without faults supplies the expected journal, so the order of hooks is not spelled
        // out here. `clean` is declared outside this block because it must outlive the engine that
        // writes to it.
        Engine reference;
        RunStage(reference, clean, "");
        ASSERT_EQ(reference.FaultCount(), 0u);
    }
    // The two trigger hooks are left out, as the stage has no colliders; the next test covers
    // them.
    for (const char* hook : {"OnCreate", "OnEnable", "OnStart", "OnFixedUpdate", "OnUpdate",
                             "OnLateUpdate", "OnDisable", "OnDestroy"}) {
        Journal faulty;
        Engine engine;
        auto sink = std::make_unique<RecordingLogSink>();
        const RecordingLogSink& lines = *sink;
        engine.Log().SetSink(std::move(sink));
        RunStage(engine, faulty, hook);
        // Every hook of both components came as without the fault, in the same order: the
        // frame went on after each throw, and the component kept getting its hooks.
        EXPECT_EQ(faulty, clean) << hook;
        // Counted from the journal because it differs by hook: OnCreate comes once, OnUpdate in
        // frame after frame. Each throw must give one fault.
        const auto thrown = std::count(faulty.begin(), faulty.end(), std::string("Bad:") + hook);
        // Without this a hook that never ran would pass with zero faults.
        ASSERT_GT(thrown, 0) << hook;
        EXPECT_EQ(engine.FaultCount(), static_cast<std::uint64_t>(thrown)) << hook;
        const std::string line = std::string("fault in ") + hook +
                                 " of Stage/Bad (engine::(anonymous namespace)::Faulty): " + hook +
                                 " broke";
        EXPECT_TRUE(lines.Contains(line)) << line;
        // Nothing but the fault lines may have been logged.
        EXPECT_EQ(lines.Lines().size(), static_cast<std::size_t>(thrown)) << hook;
    }
}

TEST_F(FaultsTest, ATriggerHookThatThrowsLeavesTheOtherSideAndTheNextHooksTheirEvents) {
    using physics_test::TriggerLog;
    Journal lines;
    Node& gate = engine.GetScene().CreateNode("gate");
    gate.AddComponent<BoxCollider>(Vec3(1.0f)).SetTrigger(true);
    // Added before the TriggerLog on the same node, so the throw happens first and the log proves
    // that the later component, and the ball's side, still get their events.
    gate.AddComponent<Faulty>(journal, std::set<std::string>{"OnTriggerEnter", "OnTriggerExit"});
    gate.AddComponent<TriggerLog>(lines);
    Node& ball = engine.GetScene().CreateNode("ball");
    ball.AddComponent<SphereCollider>(0.25f);
    // Without gravity the ball stays inside the gate until the test moves it.
    ball.AddComponent<Rigidbody>().SetUseGravity(false);
    ball.AddComponent<TriggerLog>(lines);

    engine.Step(kStep);
    EXPECT_EQ(lines, (Journal{"gate enter ball", "ball enter gate"}));
    // Far outside the gate, so the next step reports the exit.
    ball.GetTransform().SetPosition({5, 0, 0});
    engine.Step(kStep);
    EXPECT_EQ(lines,
              (Journal{"gate enter ball", "ball enter gate", "gate exit ball", "ball exit gate"}));
    EXPECT_EQ(engine.FaultCount(), 2u);
    EXPECT_EQ(FaultLines(),
              (Journal{"fault in OnTriggerEnter of gate (engine::(anonymous namespace)::Faulty): "
                       "OnTriggerEnter broke",
                       "fault in OnTriggerExit of gate (engine::(anonymous namespace)::Faulty): "
                       "OnTriggerExit broke"}));
}

TEST_F(FaultsTest, ALoadWhoseBuilderThrowsLeavesAnEmptySceneNotAHalfBuiltOne) {
    // Captured by reference, so the one registered builder can be made to fail or succeed from
    // load to load.
    bool fail = true;
    engine.RegisterScene(0, [&](Scene& scene) {
        Node& root = scene.CreateNode("Harbour");
        root.AddComponent<Faulty>(journal, std::set<std::string>{});
        Node& boat = scene.CreateNode("Boat", &root.GetTransform());
        boat.AddComponent<Faulty>(journal, std::set<std::string>{});
        // By now two nodes with components exist. They have heard no hook, because creation hooks
        // wait until the builder has finished.
        if (fail) throw std::runtime_error("no boat mesh");
        scene.CreateNode("Pier").AddComponent<Faulty>(journal, std::set<std::string>{});
    });
    engine.LoadScene(0);  // outside a frame: at once
    EXPECT_EQ(engine.GetScene().NodeCount(), 0u);
    EXPECT_EQ(engine.GetScene().ComponentCount(), 0u);
    EXPECT_TRUE(journal.empty());  // what it made never heard a hook
    EXPECT_EQ(FaultLines(), (Journal{"fault in scene builder \"0\": no boat mesh"}));
    // A further frame shows that nothing of the failed build was left queued for its hooks.
    engine.Step(kStep);
    EXPECT_TRUE(journal.empty());

    // Building still works afterwards: the same load, asked for inside a frame.
    fail = false;
    class Reloader : public Component {
    public:
        void OnUpdate() override { GetEngine().LoadScene(0); }
    };
    // The failed load left the scene empty, so this node is alone in it and is itself replaced by
    // the load it asks for.
    engine.GetScene().CreateNode("reloader").AddComponent<Reloader>();
    engine.Step(kStep);
    // Harbour, Boat and Pier; the reloader went with the old scene.
    EXPECT_EQ(engine.GetScene().NodeCount(), 3u);
    // Each component is created and enabled before the next one's turn. No OnStart yet, as the
    // load came at the end of the frame.
    EXPECT_EQ(journal, (Journal{"Harbour:OnCreate", "Harbour:OnEnable", "Boat:OnCreate",
                                "Boat:OnEnable", "Pier:OnCreate", "Pier:OnEnable"}));
    EXPECT_EQ(engine.FaultCount(), 1u);

    // A failing load inside a frame: the old scene goes, the new one is left empty.
    fail = true;
    engine.GetScene().CreateNode("reloader").AddComponent<Reloader>();
    journal.clear();
    engine.Step(kStep);
    EXPECT_EQ(engine.GetScene().NodeCount(), 0u);
    EXPECT_EQ(engine.FaultCount(), 2u);
    // The old scene lives through the whole frame, phase by phase across its components, and is
    // then torn down one component at a time. No OnCreate follows: the new Harbour and Boat are
    // dropped unheard.
    EXPECT_EQ(journal, (Journal{"Harbour:OnStart", "Boat:OnStart", "Pier:OnStart",
                                "Harbour:OnFixedUpdate", "Boat:OnFixedUpdate", "Pier:OnFixedUpdate",
                                "Harbour:OnUpdate", "Boat:OnUpdate", "Pier:OnUpdate",
                                "Harbour:OnLateUpdate", "Boat:OnLateUpdate", "Pier:OnLateUpdate",
                                "Harbour:OnDisable", "Harbour:OnDestroy", "Boat:OnDisable",
                                "Boat:OnDestroy", "Pier:OnDisable", "Pier:OnDestroy"}));
}

// BuildScene adds to the current scene, so undoing a failed build must separate its own nodes from
// those that were there before.
TEST_F(FaultsTest, ABuildThatThrowsTakesOnlyWhatItMade) {
    Node& kept = engine.GetScene().CreateNode("kept");
    kept.AddComponent<Faulty>(journal, std::set<std::string>{});
    engine.Step(kStep);
    // Drops the hooks of the first component, so that what follows belongs to the build alone.
    journal.clear();

    engine.BuildScene([&](Scene& scene) {
        Node& made = scene.CreateNode("made");
        scene.CreateNode("child", &made.GetTransform())
            .AddComponent<Faulty>(journal, std::set<std::string>{});
        kept.AddComponent<Faulty>(journal, std::set<std::string>{});  // on a node it did not make
        throw std::runtime_error("half way");
    });
    EXPECT_EQ(engine.GetScene().NodeCount(), 1u);
    EXPECT_EQ(engine.GetScene().FindNode("made"), nullptr);
    // The one added before the build and the one added by it: the undo works by node, and this
    // node was not made by the build.
    EXPECT_EQ(kept.Components().size(), 2u);
    // The component on the kept node is whole and gets its creation hooks as usual.
    EXPECT_EQ(journal, (Journal{"kept:OnCreate", "kept:OnEnable"}));
    // A builder passed straight to BuildScene has no scene number to quote, unlike a registered
    // one.
    EXPECT_EQ(FaultLines(), (Journal{"fault in scene builder: half way"}));
    engine.Step(kStep);
    EXPECT_EQ(engine.GetScene().FindAll<Faulty>().size(), 2u);
}

TEST_F(FaultsTest, ExceptionsOfAnyTypeAreReported) {
    class ThrowsInt : public Component {
    public:
        // An int has no what() to quote, so the engine must catch it separately and use a fixed
        // text.
        void OnUpdate() override { throw 42; }
    };
    Node& parent = engine.GetScene().CreateNode("a");
    Node& child = engine.GetScene().CreateNode("b", &parent.GetTransform());
    engine.GetScene().CreateNode("c", &child.GetTransform()).AddComponent<ThrowsInt>();
    engine.Step(kStep);
    engine.Step(kStep);
    // One fault for each of the two frames: a component that throws is not switched off.
    EXPECT_EQ(engine.FaultCount(), 2u);
    // The owner is named by its path from the root, a/b/c, not just by its own node.
    EXPECT_EQ(FaultLines().front(),
              "fault in OnUpdate of a/b/c (engine::(anonymous namespace)::"
              "FaultsTest_ExceptionsOfAnyTypeAreReported_Test::TestBody()::ThrowsInt): an "
              "exception that is not a std::exception");
}

}  // namespace
}  // namespace engine
