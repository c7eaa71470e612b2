#include <gtest/gtest.h>

#include <map>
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
