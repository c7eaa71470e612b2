#include "engine/scene/HookCalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;
constexpr float kStep = 0.02f;  // one physics step per frame

// Writes "node:hook" (with the frame) for the hooks that reach it.
class Order : public Component {
public:
    explicit Order(Journal& journal) : journal_(journal) {}
    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnFixedUpdate() override { Note("fixed"); }
    void OnUpdate() override { Note("update"); }
    void OnTriggerEnter(Collider& other) override { Note("enter " + other.GetNode().Name()); }

private:
    void Note(const std::string& hook) {
        journal_.push_back(GetNode().Name() + ":" + hook + " @" +
                           std::to_string(GetTime().frameCount));
    }
    Journal& journal_;
};

// A trigger box at the origin and a ball with a body inside it from the start.
void BuildOverlap(Scene& scene, Journal& journal) {
    Node& gate = scene.CreateNode("gate");
    gate.AddComponent<BoxCollider>(Vec3(1.0f)).SetTrigger(true);
    gate.AddComponent<Order>(journal);
    Node& ball = scene.CreateNode("ball");
    ball.AddComponent<SphereCollider>(0.25f);
    ball.AddComponent<Rigidbody>().SetUseGravity(false);
    ball.AddComponent<Order>(journal);
}

TEST(HookOrder, ATriggerOverlappingAtBuildTimeStartsThenEntersInTheFirstFrame) {
    const Journal expected{"gate:start @1",  "ball:start @1",      "gate:fixed @1",
                           "ball:fixed @1",  "gate:enter ball @1", "ball:enter gate @1",
                           "gate:update @1", "ball:update @1"};
    {
        Journal journal;
        Engine engine;
        engine.BuildScene([&](Scene& scene) { BuildOverlap(scene, journal); });
        EXPECT_EQ(journal, (Journal{"gate:create @0", "ball:create @0"}));
        journal.clear();
        engine.Step(kStep);
        EXPECT_EQ(journal, expected);
    }
    {
        // Added at run time, between frames: the same first frame.
        Journal journal;
        Engine engine;
        BuildOverlap(engine.GetScene(), journal);
        journal.clear();
        engine.Step(kStep);
        EXPECT_EQ(journal, expected);
    }
}

TEST(HookOrder, AComponentMadeDuringAPhysicsStepStartsBeforeItsFirstTriggerAndFixedHook) {
    Journal journal;
    Engine engine;
    Node& gate = engine.GetScene().CreateNode("gate");
    gate.AddComponent<BoxCollider>(Vec3(1.0f)).SetTrigger(true);

    // In the first fixed update, a body appears inside the trigger.
    class Spawner : public Component {
    public:
        explicit Spawner(Journal& j) : journal(j) {}
        Journal& journal;
        bool done = false;
        void OnFixedUpdate() override {
            if (done) return;
            done = true;
            Node& ball = GetScene().CreateNode("late");
            ball.AddComponent<SphereCollider>(0.25f);
            ball.AddComponent<Rigidbody>().SetUseGravity(false);
            ball.AddComponent<Order>(journal);
        }
    };
    engine.GetScene().CreateNode("spawner").AddComponent<Spawner>(journal);
    engine.Step(2 * kStep);  // two physics steps in one frame
    // Started at the dispatch of its first trigger hook, inside the first step; its fixed
    // update comes with the second step; the update pass follows.
    EXPECT_EQ(journal, (Journal{"late:create @1", "late:start @1", "late:enter gate @1",
                                "late:fixed @1", "late:update @1"}));
}

TEST(HookOrder, StartHooksRunInCreationOrderWhateverOrderTheyBecameLiveIn) {
    Journal journal;
    Engine engine;
    Node* hidden = nullptr;
    engine.BuildScene([&](Scene& scene) {
        hidden = &scene.CreateNode("first");
        hidden->SetActive(false);
        hidden->AddComponent<Order>(journal);
        scene.CreateNode("second").AddComponent<Order>(journal);
    });
    hidden->SetActive(true);  // created after the second one
    journal.clear();
    engine.Step(0.01f);
    EXPECT_EQ(journal, (Journal{"first:start @1", "second:start @1", "first:update @1",
                                "second:update @1"}));
}

}  // namespace
}  // namespace engine
