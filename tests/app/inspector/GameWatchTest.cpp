/*
 * Builds a small scene with a manager, stage controllers and two finds, then checks the GameView
 * that a GameWatch reads from it: the running stage, the current find with its stage list, money,
 * saved settings, routines and tweens. The tests that look at stages call Observe on the freshly
 * built scene before they change anything, because finished stages are dropped from a find's list
 * and could not be named afterwards. Read is then called again for each state to be checked. Each
 * test has its own engine, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/inspector/GameWatch.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/Tweens.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"
#include "game/stages/Chiseling.h"
#include "game/stages/Cleaning.h"
#include "game/stages/Electrolyzing.h"
#include "game/stages/Scraping.h"
#include "game/trading/Trading.h"

namespace app::inspector {
namespace {

// Its routine never finishes, so whatever a test starts is still listed when the watch reads the
// scene.
class Ticker : public engine::Component {
public:
    engine::Routine Tick() {
        // The wait hands control back on each pass; without it the loop would hang the test once
        // it ran.
        for (;;) co_await engine::WaitFrame{};
    }
};

using Stage = game::CollectableObject::StageData;

// A manager with the five controllers at their usual places and two finds.
struct Harbour {
    Harbour() {
        engine::Scene& scene = engine.GetScene();
        engine.BuildScene([&](engine::Scene&) {
            manager = &scene.CreateNode("Manager").AddComponent<game::Manager>();
            engine::Node& stages = scene.CreateNode("Stages");
            // Puts a controller's node under Stages, which is why the view names it by a path such
            // as "Stages/Throwing".
            auto add = [&](const char* name) -> engine::Node& {
                return scene.CreateNode(name, &stages.GetTransform());
            };
            throwing = &add("Throwing").AddComponent<game::Throwing>();
            magnet = &scene.CreateNode("Magnet").AddComponent<game::Magnet>();
            throwing->magnet = magnet;
            // The order matters: the last number in a find's stage entry matches a position here.
            // Trading is 4 and Electrolyzing is 5, although the anchor goes through Electrolyzing
            // first.
            manager->progresses = {throwing,
                                   &add("Scraping").AddComponent<game::Scraping>(),
                                   &add("Chiseling").AddComponent<game::Chiseling>(),
                                   &add("Cleaning").AddComponent<game::Cleaning>(),
                                   &add("Trading").AddComponent<game::Trading>(),
                                   &add("Electrolyzing").AddComponent<game::Electrolyzing>()};
            engine::Node& finds = scene.CreateNode("Finds");
            anchor = &scene.CreateNode("Anchor", &finds.GetTransform())
                          .AddComponent<game::CollectableObject>();
            anchor->value = 30;
            // The flag after the name tells whether this find goes through the stage. The two
            // entries with false are the ones reported as skipped or to be skipped.
            anchor->stages = {{"Throwing", true, nullptr, 0},      {"Scraping", false, nullptr, 1},
                              {"Chiseling", true, nullptr, 2},     {"Cleaning", false, nullptr, 3},
                              {"Electrolyzing", true, nullptr, 5}, {"Trading", true, nullptr, 4}};
            bell = &scene.CreateNode("Bell", &finds.GetTransform())
                        .AddComponent<game::CollectableObject>();
            bell->stages = {{"Throwing", true, nullptr, 0}, {"Trading", true, nullptr, 4}};
        });
    }
    // The components behind the pointers below live in this engine's scene, so the pointers are
    // good only as long as the harbour is.
    engine::Engine engine;
    game::Manager* manager = nullptr;
    game::Throwing* throwing = nullptr;
    game::Magnet* magnet = nullptr;
    game::CollectableObject* anchor = nullptr;
    game::CollectableObject* bell = nullptr;
};

// Joins each stage's name and status into one string, such as "Trading to come", so that a single
// comparison checks names, statuses and order.
std::vector<std::string> Statuses(const GameView& view) {
    std::vector<std::string> out;
    for (const auto& stage : view.stages) out.push_back(stage.name + " " + ToString(stage.status));
    return out;
}

TEST(GameWatch, BeforePlayNoStageRunsAndNoFindIsOnItsRoad) {
    Harbour harbour;
    GameWatch watch;
    watch.Observe(harbour.engine);
    const GameView view = watch.Read(harbour.engine);
    EXPECT_TRUE(view.hasManager);
    EXPECT_EQ(view.finds, 2u);
    // With no stage running the name is empty and the index is -1, since 0 already means the
    // throwing stage.
    EXPECT_EQ(view.stage, "");
    EXPECT_EQ(view.stageIndex, -1);
    EXPECT_EQ(view.find, "");
    EXPECT_TRUE(view.stages.empty());
}

TEST(GameWatch, TheThrowingStageShowsWhatTheMagnetHolds) {
    Harbour harbour;
    GameWatch watch;
    watch.Observe(harbour.engine);
    // Starts the stage directly, without the manager. The magnet holds nothing yet, so the view
    // has a stage but no find.
    harbour.throwing->Activate(nullptr);
    GameView view = watch.Read(harbour.engine);
    EXPECT_EQ(view.stage, "Stages/Throwing (game::Throwing)");
    EXPECT_EQ(view.stageIndex, 0);
    EXPECT_EQ(view.stageState, "aiming");
    EXPECT_EQ(view.find, "");

    harbour.magnet->currentObject = harbour.bell;
    view = watch.Read(harbour.engine);
    EXPECT_EQ(view.find, "Finds/Bell");
    EXPECT_EQ(Statuses(view), (std::vector<std::string>{"Throwing current", "Trading to come"}));
}

// The manager drops entries from the front as stages end; the watch still tells done and
// skipped stages from the list as the scene was built.
TEST(GameWatch, TheCurrentFindsRoadShowsDoneCurrentAndSkippedStages) {
    Harbour harbour;
    GameWatch watch;
    // Must come before the erase below: it sees all six entries, while only four are left when
    // Read is called.
    watch.Observe(harbour.engine);
    // What NextScene leaves after the throw: entry 0 and the disabled scraping gone.
    harbour.anchor->stages.erase(harbour.anchor->stages.begin(),
                                 harbour.anchor->stages.begin() + 2);
    const GameView view = watch.Read(harbour.engine);
    // No controller was activated here; the shortened list alone makes the anchor the current find
    // and its new front entry the running stage. The index is still 2, although that entry now
    // stands at position 0.
    EXPECT_EQ(view.stage, "Stages/Chiseling (game::Chiseling)");
    EXPECT_EQ(view.stageIndex, 2);
    EXPECT_EQ(view.stageState, "no mud to chisel");
    EXPECT_EQ(view.find, "Finds/Anchor");
    EXPECT_EQ(view.findValue, 30);
    // Entries gone from the list are "done" if their flag was true and "skipped" if false. Of
    // those left, the front one is current, and the flag decides between "to come" and "will be
    // skipped".
    EXPECT_EQ(Statuses(view), (std::vector<std::string>{
                                  "Throwing done",
                                  "Scraping skipped",
                                  "Chiseling current",
                                  "Cleaning will be skipped",
                                  "Electrolyzing to come",
                                  "Trading to come",
                              }));
}

TEST(GameWatch, MoneyCountersRoutinesAndTweens) {
    Harbour harbour;
    harbour.engine.Settings().SetInt("Stage", 7);
    harbour.engine.Settings().SetInt("Level", 2);
    harbour.engine.Settings().SetInt("Money", 120);
    // Differs from the saved 120, so a view that mixed up live and saved money would fail.
    harbour.manager->money = 150;
    engine::Node& node = harbour.engine.GetScene().CreateNode("Clock");
    auto& ticker = node.AddComponent<Ticker>();
    ticker.StartRoutine("Tick", ticker.Tick());
    ticker.StartRoutine("Tick", ticker.Tick());
    ticker.StartRoutine("Tock", ticker.Tick());
    engine::tweens::Scale(node.GetTransform(), 2.0f, 1.0f);
    // A second tween of the same kind on the same transform counts beside the first, giving 2
    // below.
    engine::tweens::Scale(node.GetTransform(), 3.0f, 1.0f);

    GameWatch watch;
    const GameView view = watch.Read(harbour.engine);
    EXPECT_EQ(view.money, 150);
    EXPECT_EQ(view.savedStage, 7);
    EXPECT_EQ(view.savedLevel, 2);
    EXPECT_EQ(view.savedMoney, 120);
    EXPECT_EQ(view.tweens, 2u);
    // Routines are grouped by the component that runs them: three routines make one entry, and the
    // repeated name "Tick" is listed twice.
    ASSERT_EQ(view.routines.size(), 1u);
    // The owner's text holds the full type name, so moving or renaming Ticker changes it.
    EXPECT_EQ(view.routines[0].owner, "Clock (app::inspector::(anonymous namespace)::Ticker)");
    EXPECT_EQ(view.routines[0].names, (std::vector<std::string>{"Tick", "Tick", "Tock"}));
}

TEST(GameWatch, ASceneWithoutAManagerHasNoGameToShow) {
    engine::Engine engine;
    engine.GetScene().CreateNode("Cube");
    GameWatch watch;
    const GameView view = watch.Read(engine);
    EXPECT_FALSE(view.hasManager);
    EXPECT_EQ(view.stage, "");
}

}  // namespace
}  // namespace app::inspector
