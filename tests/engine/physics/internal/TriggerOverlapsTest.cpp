#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/internal/RandomScene.h"
#include "engine/physics/internal/WorldProbe.h"

namespace engine {
namespace {

using namespace physics_test;

// Keeps, for each collider its node hears about, how many enters it heard beyond leaves,
// and what it heard in the current step.
class PairJournal : public Component {
public:
    struct Heard {
        const Node* node;
        const Collider* other;
        bool enter;
    };
    PairJournal(std::map<std::pair<const Node*, const Collider*>, int>& balance,
                std::vector<Heard>& heard)
        : balance_(balance), heard_(heard) {}
    void OnTriggerEnter(Collider& other) override { Note(other, true); }
    void OnTriggerExit(Collider& other) override { Note(other, false); }

private:
    void Note(Collider& other, bool enter) {
        balance_[{&GetNode(), &other}] += enter ? 1 : -1;
        heard_.push_back({&GetNode(), &other, enter});
    }
    std::map<std::pair<const Node*, const Collider*>, int>& balance_;
    std::vector<Heard>& heard_;
};

std::string Describe(const std::vector<WorldProbe::Pair>& pairs) {
    std::string text;
    for (const auto& [a, b] : pairs) {
        text += a->GetNode().Name() + "|" + b->GetNode().Name() + " ";
    }
    return text;
}

// A trigger against a triangle mesh is the library's test of the triangles near it, cut
// short to those that reach into the trigger's own bounds and to the first that touches;
// each step must find exactly the pairs that the library's test of every such triangle
// finds. Box, sphere and hull triggers, turned and moved every step through a tight
// cluster of unevenly scaled, turned meshes (static and kinematic), graze, enter and
// leave them.
TEST(TriggerOverlaps, ATriggerTouchesTheMeshesTheLibrarysTestOfEveryTriangleSays) {
    Engine engine;
    Scene& scene = engine.GetScene();
    std::mt19937 rng(9);
    const auto uniform = [&rng](float lo, float hi) { return Draw(rng, lo, hi); };
    const std::vector<Node*> kinematic = MakeMeshCluster(
        scene, rng, {MakeSphere(0.3f, 16, 8), MakeQuad(), MakeCube(0.6f), MakeSphere(0.2f, 24, 12)},
        10, 0.8f, 2);
    std::vector<Node*> triggers;
    for (int i = 0; i < 6; ++i) {
        Node& node = scene.CreateNode("trigger" + std::to_string(i));
        Collider* trigger = nullptr;
        switch (i % 3) {
            case 0:
                trigger = &node.AddComponent<BoxCollider>(
                    Vec3(uniform(0.05f, 0.6f), uniform(0.05f, 0.6f), uniform(0.05f, 0.6f)));
                break;
            case 1:
                trigger = &node.AddComponent<SphereCollider>(uniform(0.05f, 0.3f));
                break;
            default:
                trigger = &node.AddComponent<MeshCollider>(MakeSphere(0.25f, 8, 4));
                break;
        }
        trigger->SetTrigger(true);
        if (i % 2 == 1) node.AddComponent<Rigidbody>().SetKinematic(true);
        triggers.push_back(&node);
    }
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    std::size_t touching = 0;
    std::size_t apart = 0;
    for (int step = 0; step < 120; ++step) {
        for (Node* node : triggers) {
            node->GetTransform().SetPosition(
                {uniform(-1.2f, 1.2f), uniform(-1.2f, 1.2f), uniform(-1.2f, 1.2f)});
            TurnAtRandom(*node, rng);
        }
        if (step % 4 == 0) {
            for (Node* node : kinematic) TurnAtRandom(*node, rng);
        }
        engine.Step(kStep);
        const std::vector<WorldProbe::Pair> found = WorldProbe::StepPairs(world);
        const std::vector<WorldProbe::Pair> library =
            WorldProbe::ExhaustivePairs(world, WorldProbe::Tests::General);
        ASSERT_EQ(found, library) << "step " << step << "\n found   " << Describe(found)
                                  << "\n library " << Describe(library);
        ASSERT_EQ(WorldProbe::ExhaustivePairs(world), library) << "step " << step;
        touching += found.size();
        apart += triggers.size() * 10 - found.size();
    }
    // Both answers, many times over.
    EXPECT_GT(touching, 100u);
    EXPECT_GT(apart, 100u);
}

// The broadphase's candidates, the skipped tests of pairs that did not move and the
// sweeps must between them find exactly the overlaps that testing every trigger
// against every collider finds; and the hooks must have heard one enter more than
// leaves for exactly those pairs.
TEST(TriggerOverlaps, EachStepFindsWhatTestingEveryPairFindsAndTheHooksAgree) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::map<std::pair<const Node*, const Collider*>, int> balance;
        std::vector<PairJournal::Heard> heard;
        RandomScene scene(seed);
        for (Node* node : scene.ColliderNodes()) node->AddComponent<PairJournal>(balance, heard);
        PhysicsWorld& world = PhysicsWorld::Of(scene.engine);
        std::size_t overlaps = 0;
        int crossings = 0;
        for (int step = 0; step < 150; ++step) {
            scene.Churn();
            heard.clear();
            scene.engine.Step(kStep);
            const std::vector<WorldProbe::Pair> found = WorldProbe::StepPairs(world);
            const std::vector<WorldProbe::Pair> expected = WorldProbe::ExhaustivePairs(world);
            ASSERT_EQ(found, expected) << "seed " << seed << " step " << step << "\n found    "
                                       << Describe(found) << "\n expected " << Describe(expected);
            overlaps += found.size();

            std::map<std::pair<const Node*, const Collider*>, int> expectedBalance;
            for (const auto& [a, b] : found) {
                expectedBalance[{&a->GetNode(), b}] = 1;
                expectedBalance[{&b->GetNode(), a}] = 1;
            }
            for (const auto& [key, count] : balance) {
                const auto it = expectedBalance.find(key);
                ASSERT_EQ(count, it == expectedBalance.end() ? 0 : 1)
                    << "seed " << seed << " step " << step << ": " << key.first->Name()
                    << " heard about " << key.second->GetNode().Name();
            }
            for (std::size_t i = 0; i + 1 < heard.size(); ++i) {
                for (std::size_t j = i + 1; j < heard.size(); ++j) {
                    if (heard[i].node == heard[j].node && heard[i].other == heard[j].other &&
                        heard[i].enter && !heard[j].enter) {
                        ++crossings;
                    }
                }
            }
        }
        // The scene is busy enough to mean something: overlaps in most steps, and bodies
        // that came and went within one step.
        EXPECT_GT(overlaps, 100u) << "seed " << seed;
        EXPECT_GT(crossings, 0) << "seed " << seed;
    }
}

}  // namespace
}  // namespace engine
