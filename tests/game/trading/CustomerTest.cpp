/*
 * Checks that randomising a customer leaves one head, one pair of eyes and one sweater visible and
 * picks one of two idle animations. Each test builds its own engine with a chosen seed, calls
 * Randomise and reads the outcome back from the nodes' active flags and the animator's state name.
 * No test steps the engine, so the new look has to be in place as soon as Randomise returns.
 */
#include "game/trading/Customer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace game {
namespace {

// A customer with `heads`, `eyes` and `sweaters` variants, all shown at first, and an
// animator with the two idle states.
struct CustomerScene {
    CustomerScene(int heads, int eyes, int sweaters, std::uint64_t seed = 1) : engine(seed) {
        engine.BuildScene([&](engine::Scene& scene) {
            engine::Node& node = scene.CreateNode("Customer");
            auto controller = std::make_shared<engine::AnimatorController>("Customer");
            controller->AddState("Idle1",
                                 std::make_shared<engine::AnimationClip>("Idle1", 2.0f, true));
            controller->AddState("Idle2",
                                 std::make_shared<engine::AnimationClip>("Idle2", 3.0f, true));
            animator = &node.AddComponent<engine::Animator>();
            animator->SetController(controller);
            customer = &node.AddComponent<Customer>();
            const auto make = [&](const char* kind, int count,
                                  std::vector<engine::Ref<engine::Node>>& out) {
                for (int i = 0; i < count; ++i) {
                    // Nodes are appended in the order they are made, so an index in the list is
                    // also the number in the node's name. A count of 0 leaves the list empty.
                    out.emplace_back(scene.CreateNode(std::string(kind) + std::to_string(i),
                                                      &node.GetTransform()));
                }
            };
            make("head", heads, customer->headObjects);
            make("eye", eyes, customer->eyeObjects);
            make("sweater", sweaters, customer->sweaterObjects);
        });
    }

    engine::Engine engine;
    // Both pointers refer to components in the engine's scene and are of use only while `engine`
    // lives. They are set in the constructor's body, after these null defaults have been applied.
    engine::Animator* animator = nullptr;
    Customer* customer = nullptr;
};

// Indices of the variants shown.
std::vector<int> ShownOf(const std::vector<engine::Ref<engine::Node>>& variants) {
    std::vector<int> shown;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        // Reads the node's own flag. For variants hidden, shown, hidden the result is {1}; more
        // than one entry means that an earlier choice was not hidden again.
        if (variants[i]->ActiveSelf()) shown.push_back(static_cast<int>(i));
    }
    return shown;
}

TEST(Customer, RandomiseShowsOneHeadEyeAndSweaterAndAnIdleState) {
    CustomerScene scene(3, 2, 4);
    Customer& customer = *scene.customer;
    std::set<int> heads;
    std::set<int> eyes;
    std::set<int> sweaters;
    std::set<std::string> idles;
    // With four sweaters and even odds, one of them would stay unseen through 200 draws with a
    // chance of 0.75 to the power of 200, which is practically nil. The seed is fixed as well, so
    // the outcome repeats from run to run.
    for (int i = 0; i < 200; ++i) {
        customer.Randomise();
        const std::vector<int> head = ShownOf(customer.headObjects);
        const std::vector<int> eye = ShownOf(customer.eyeObjects);
        const std::vector<int> sweater = ShownOf(customer.sweaterObjects);
        // Has to stop the test on failure, because element 0 of each list is read below.
        ASSERT_EQ(head.size(), 1u);
        ASSERT_EQ(eye.size(), 1u);
        ASSERT_EQ(sweater.size(), 1u);
        heads.insert(head[0]);
        eyes.insert(eye[0]);
        sweaters.insert(sweater[0]);
        idles.insert(std::string(scene.animator->CurrentStateName()));
    }
    // Every variant and both idle states come up.
    EXPECT_EQ(heads.size(), 3u);
    EXPECT_EQ(eyes.size(), 2u);
    EXPECT_EQ(sweaters.size(), 4u);
    EXPECT_EQ(idles, (std::set<std::string>{"Idle1", "Idle2"}));
}

TEST(Customer, OneVariantIsAlwaysTheOneShown) {
    CustomerScene scene(1, 1, 3);
    // Repeated because the variant chosen is also the one already shown: hiding the previous
    // choice must not leave it hidden.
    for (int i = 0; i < 20; ++i) {
        scene.customer->Randomise();
        EXPECT_EQ(ShownOf(scene.customer->headObjects), std::vector<int>{0});
        EXPECT_EQ(ShownOf(scene.customer->eyeObjects), std::vector<int>{0});
        EXPECT_EQ(ShownOf(scene.customer->sweaterObjects).size(), 1u);
    }
}

TEST(Customer, LooksComeFromTheEngineGeneratorSoASeedReplaysThem) {
    const auto looks = [](std::uint64_t seed) {
        // A new scene for each call, so both runs with one seed start from the same state and not
        // from where the last run stopped.
        CustomerScene scene(3, 2, 4, seed);
        std::vector<std::vector<int>> seen;
        for (int i = 0; i < 10; ++i) {
            scene.customer->Randomise();
            // One row per look: head, eyes, sweater and idle state, with 1 for "Idle1" and 2 for
            // anything else.
            seen.push_back({ShownOf(scene.customer->headObjects)[0],
                            ShownOf(scene.customer->eyeObjects)[0],
                            ShownOf(scene.customer->sweaterObjects)[0],
                            scene.animator->CurrentStateName() == "Idle1" ? 1 : 2});
        }
        return seen;
    };
    EXPECT_EQ(looks(7), looks(7));
    // A single look has 3 * 2 * 4 * 2 = 48 forms, so two seeds could well agree on one; agreeing
    // on ten in a row is very unlikely.
    EXPECT_NE(looks(7), looks(8));
}

TEST(Customer, EmptyVariantArrayShowsNothingOfThatKind) {
    CustomerScene scene(2, 0, 1);
    // Has to get past the empty eye list without picking from it, and still choose a head and the
    // only sweater.
    scene.customer->Randomise();
    EXPECT_EQ(ShownOf(scene.customer->headObjects).size(), 1u);
    EXPECT_EQ(ShownOf(scene.customer->sweaterObjects), std::vector<int>{0});
}

}  // namespace
}  // namespace game
