/*
 * Builds fixture scenes with deliberate faults and compares the exact fault lines, in order, with
 * what the scene check must report. With makes a setup whose callback does the damage, and
 * FaultsOf runs one frame of it and returns the logged errors. On the way FaultsOf also checks
 * what holds for a faulty scene: play has not started, no stage was activated, and neither
 * analytics nor sound was produced. ElementsAre demands the full list, so an additional fault
 * fails a test just as a missing one does.
 */
#include "game/flow/SceneCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/GameFixture.h"
#include "game/flow/AnalyticsManager.h"
#include "game/flow/Manager.h"
#include "game/input/InputPanel.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Starts a fixture game on a scene with faults and returns the error lines logged;
// they must be the manager's scene faults, and play must not have started.
std::vector<std::string> FaultsOf(SceneSetup setup) {
    GameFixture game(std::move(setup));
    // The manager checks the scene on its first frame, so one step is enough to get the faults
    // logged.
    game.Step();
    std::vector<std::string> logged;
    for (const auto& line : game.Log().Lines()) {
        // Lines of other levels are passed over; an error from any other source would break the
        // comparison with the manager's faults below.
        if (line.level == engine::LogLevel::Error) logged.push_back(line.text);
    }
    // Null when the scene has no active manager; the manager's own checks are then left out.
    Manager* manager = Manager::Instance(game.engine);
    if (manager != nullptr) {
        EXPECT_EQ(manager->SceneFaults(), logged) << "one log line per fault";
        EXPECT_FALSE(manager->PlayStarted());
        for (const auto& stage : manager->progresses) {
            // The cast gives null for an empty entry and for a controller that is not a
            // FixtureStage, such as PickyStage, and both are skipped.
            if (const auto* fixture = dynamic_cast<const FixtureStage*>(stage.Get())) {
                EXPECT_TRUE(fixture->activations.empty()) << "a stage started on a faulty scene";
            }
        }
    }
    EXPECT_TRUE(game.Analytics().Events().empty());
    EXPECT_TRUE(game.SoundLines().empty()) << "a scene where play does not start is silent";
    return logged;
}

// The default scene, with finds that use only `indices`, spoilt by `extra`.
SceneSetup With(std::function<void(engine::Scene&, Manager*)> extra,
                std::vector<int> indices = {0, 2, 1, 3, 5, 4}) {
    SceneSetup setup;
    // Both finds get the same list. A test that clears a controller leaves its index out here, or
    // each find naming it would add a fault of its own.
    setup.finds = {FindSetup{"Amphora", indices}, FindSetup{"Anchor", indices}};
    setup.extra = std::move(extra);
    return setup;
}

// A controller that needs a reference of its own.
class PickyStage final : public Progress {
public:
    engine::Ref<engine::Node> tool;
    void CheckScene(const Manager& /*manager*/, std::vector<std::string>& faults) const override {
        // Written without the "scene check: " prefix, which the check puts in front, as the
        // expected line in ControllersAddTheirOwnChecks shows.
        if (!tool) faults.push_back("PickyStage '" + GetNode().Name() + "': tool is not set");
    }
};

TEST(SceneCheck, SoundFixtureSceneHasNoFaults) {
    GameFixture game;
    game.Step();
    // Run again by hand after play has started; the result must still be empty.
    EXPECT_THAT(CheckScene(game.engine), IsEmpty());
    EXPECT_TRUE(game.GetManager().PlayStarted());
    EXPECT_FALSE(game.Log().Contains("scene check"));
}

TEST(SceneCheck, MissingServices) {
    SceneSetup noPanel;
    noPanel.withInputPanel = false;
    EXPECT_THAT(FaultsOf(noPanel),
                ElementsAre("scene check: the scene holds no InputPanel (an active, enabled "
                            "component is needed)"));

    SceneSetup noAnalytics;
    noAnalytics.withAnalyticsManager = false;
    EXPECT_THAT(FaultsOf(noAnalytics),
                ElementsAre("scene check: the scene holds no AnalyticsManager (an active, "
                            "enabled component is needed)"));

    SceneSetup noManager;
    // Without a manager there is no SceneFaults to read, so this case looks at the result of
    // CheckScene and at the log directly.
    noManager.withManager = false;
    GameFixture game(noManager);
    game.Step();
    // A single line: the missing manager does not bring along faults about its references or its
    // lists.
    EXPECT_THAT(CheckScene(game.engine),
                ElementsAre("scene check: the scene holds no Manager (an active, enabled "
                            "component is needed)"));
    EXPECT_TRUE(game.Log().Contains("scene check: the scene holds no Manager"));
}

TEST(SceneCheck, ServiceThatIsNotActiveDoesNotCount) {
    EXPECT_THAT(FaultsOf(With([](engine::Scene& scene, Manager*) {
                    // The panel still exists, but on a hidden node, and gives the same fault as a
                    // scene without one.
                    scene.FindNode("InputPanel")->SetActive(false);
                })),
                ElementsAre("scene check: the scene holds no InputPanel (an active, enabled "
                            "component is needed)"));
}

TEST(SceneCheck, SecondService) {
    EXPECT_THAT(FaultsOf(With([](engine::Scene& scene, Manager*) {
                    // The fixture scene already holds one, so this makes two.
                    scene.CreateNode("Spare analytics").AddComponent<AnalyticsManager>();
                })),
                ElementsAre("scene check: the scene holds 2 AnalyticsManager components; "
                            "exactly one is needed"));
}

TEST(SceneCheck, ManagerReferencesItUsesItself) {
    EXPECT_THAT(FaultsOf(With([](engine::Scene&, Manager* manager) {
                    // All three are cleared at once to show that the check goes on after the first
                    // fault and reports them in a fixed order.
                    manager->flashImage = nullptr;
                    manager->moneyText = nullptr;
                    manager->moneyParentTransform = nullptr;
                })),
                ElementsAre("scene check: Manager.flashImage is not set",
                            "scene check: Manager.moneyText is not set",
                            "scene check: Manager.moneyParentTransform is not set"));
}

TEST(SceneCheck, FixedPositionsOfProgresses) {
    EXPECT_THAT(FaultsOf(With(
                    [](engine::Scene&, Manager* manager) {
                        // After both swaps position 0 holds Stage 4, position 2 holds Stage 0 and
                        // position 4 holds Stage 2. Position 2 gives no fault although the
                        // throwing stage is there: the expected lines name only positions 0, 1 and
                        // 4. Index 1 is left out of the finds' lists because that entry is
                        // cleared.
                        std::swap(manager->progresses[0], manager->progresses[2]);
                        manager->progresses[1] = nullptr;
                        std::swap(manager->progresses[4], manager->progresses[0]);
                    },
                    {0, 2, 3, 4})),
                ElementsAre("scene check: Manager.progresses[0] must be the throwing stage, "
                            "but 'Stage 4' there is the trading stage",
                            "scene check: Manager.progresses[1] must be the scraping stage, "
                            "but it is not set",
                            "scene check: Manager.progresses[4] must be the trading stage, "
                            "but 'Stage 2' there is another stage"));
}

TEST(SceneCheck, ProgressesTooShortForTheTradingStage) {
    SceneSetup setup;
    setup.controllerCount = 3;
    // Names controller 2 twice to reach the four entries a find needs while staying within the
    // three controllers, so that only the missing trading stage is reported.
    setup.finds = {FindSetup{"Amphora", {0, 2, 1, 2}}};
    EXPECT_THAT(FaultsOf(setup),
                ElementsAre("scene check: Manager.progresses[4] must be the trading stage, but "
                            "progresses has only 3 entries"));
}

TEST(SceneCheck, StartIndices) {
    SceneSetup setup;
    // Six controllers make 0 to 5 valid, so 6 is the first index past the end, and -1 lies below
    // the range.
    setup.startStageIndex = 6;
    setup.startObjectIndex = -1;
    EXPECT_THAT(FaultsOf(setup), ElementsAre("scene check: Manager.startStageIndex is 6, outside "
                                             "Manager.progresses (6 entries)",
                                             "scene check: Manager.startObjectIndex is -1, outside "
                                             "Manager.objects (2 active finds in the scene)"));

    SceneSetup noFinds;
    // With an empty list even the start index 0 is outside, which is reported as a fault and not
    // read.
    noFinds.finds.clear();
    EXPECT_THAT(FaultsOf(noFinds), ElementsAre("scene check: Manager.startObjectIndex is 0, "
                                               "outside Manager.objects (0 active finds in "
                                               "the scene)"));

    EXPECT_THAT(FaultsOf(With(
                    [](engine::Scene&, Manager* manager) {
                        // In range but empty, which has a message of its own. The finds avoid
                        // controller 3, so the start index is the only thing that points at it.
                        manager->startStageIndex = 3;
                        manager->progresses[3] = nullptr;
                    },
                    {0, 2, 1, 4})),
                ElementsAre("scene check: Manager.startStageIndex is 3, but "
                            "Manager.progresses[3] is not set"));
}

TEST(SceneCheck, FindStageLists) {
    SceneSetup setup;
    // Amphora is one entry short of four. Anchor has an index above the range and one below it,
    // and both are reported, so the check does not stop at a find's first bad entry.
    setup.finds = {FindSetup{"Amphora", {0, 2, 4}}, FindSetup{"Anchor", {0, 9, 1, -1, 4}},
                   FindSetup{"Bell"}};
    // Only Bell, with the default list, names controller 5. The empty position is not a fault in
    // itself; it is reported through Bell's entry that points to it.
    setup.extra = [](engine::Scene&, Manager* manager) { manager->progresses[5] = nullptr; };
    EXPECT_THAT(FaultsOf(setup),
                ElementsAre("scene check: find 'Amphora': stages has 3 entries; at least 4 are "
                            "needed",
                            "scene check: find 'Anchor': stages[1].stageIndex is 9, outside "
                            "Manager.progresses (6 entries)",
                            "scene check: find 'Anchor': stages[3].stageIndex is -1, outside "
                            "Manager.progresses (6 entries)",
                            "scene check: find 'Bell': stages[4].stageIndex is 5, but "
                            "Manager.progresses[5] is not set"));
}

TEST(SceneCheck, ControllersAddTheirOwnChecks) {
    EXPECT_THAT(FaultsOf(With([](engine::Scene& scene, Manager* manager) {
                    // Its tool is left unset, which is the one fault expected.
                    auto& picky = scene.CreateNode("Picky").AddComponent<PickyStage>();
                    manager->progresses[3] = picky;
                    // The same component in two places: a check run per position would report its
                    // line twice.
                    manager->progresses[5] = picky;  // checked once
                })),
                ElementsAre("scene check: PickyStage 'Picky': tool is not set"));
}

TEST(SceneCheck, ShortListIsReportedWithoutTrippingTheLookRule) {
    SceneSetup setup;
    // Too short and with a disabled last entry. The exact match shows that the length is the only
    // thing reported.
    setup.finds = {FindSetup{"Amphora", {0, 2}, {true, false}}};
    const std::vector<std::string> faults = FaultsOf(setup);
    EXPECT_THAT(faults, ElementsAre("scene check: find 'Amphora': stages has 2 entries; at least "
                                    "4 are needed"));
}

}  // namespace
}  // namespace game::test
