/*
 * Tests that the manager's scene check reports a badly wired trading scene. Each case adds a
 * function that spoils one thing to the sound TradingSetup, builds a whole fixture from it, steps
 * one frame and compares SceneFaults with the exact line expected. The spoiling function works on
 * the finished stage, so it has to run after AddTrading.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/trading/Customer.h"
#include "game/trading/SpeechBubble.h"
#include "game/trading/Trading.h"
#include "game/trading/TradingScene.h"

namespace game::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Needs progresses[4] to hold a Trading already, as it does once AddTrading has run with a
// manager.
Trading& StageIn(Manager* manager) {
    return *dynamic_cast<Trading*>(manager->progresses[4].Get());
}

// A fresh fixture for each call keeps one case's damage out of the next. Play must not have
// started while there are faults. The lines are returned by value because the fixture ends with
// this function.
std::vector<std::string> FaultsOf(const std::function<void(engine::Scene&, Manager*)>& spoil) {
    GameFixture game(WithExtra(TradingSetup(), spoil));
    game.Step();
    EXPECT_FALSE(game.GetManager().PlayStarted());
    return game.GetManager().SceneFaults();
}

// The control for the table below: since the unspoiled scene reports nothing, each line there
// comes from its spoiling alone.
TEST(TradingSceneCheck, SoundTradingSceneHasNoFaults) {
    GameFixture game(TradingSetup());
    game.Step();
    EXPECT_THAT(game.GetManager().SceneFaults(), IsEmpty());
}

// ElementsAreArray compares count, order and text, so a second line caused by the same damage
// fails the case too.
TEST(TradingSceneCheck, EachFaultIsOneLineNamingTheField) {
    struct Case {
        const char* name;
        std::function<void(engine::Scene&, Manager*)> spoil;
        std::vector<std::string> faults;
    };
    // Faults of the stage share this prefix; those of a find name the find instead, so the last
    // two cases spell out their whole line.
    const std::string stage = "scene check: Trading 'Trading': ";
    const Case cases[] = {
        {"one customer",
         [](engine::Scene&, Manager* m) { StageIn(m).customers.pop_back(); },
         {stage + "customers holds 1 entries; exactly 2 are needed"}},
        {"a customer not set",
         [](engine::Scene&, Manager* m) { StageIn(m).customers[1] = nullptr; },
         {stage + "customers[1] is not set"}},
        {"a customer without eyes",
         [](engine::Scene&, Manager* m) { StageIn(m).customers[0]->eyeObjects.clear(); },
         {stage + "customers[0] 'Customer A': eyeObjects is empty; at least one variant is "
                  "needed"}},
        {"a bubble of two buttons",
         [](engine::Scene&, Manager* m) { StageIn(m).speechBubble->buttons.pop_back(); },
         {stage + "speechBubble 'Bubble': buttons holds 2 entries; exactly 3 are needed (sell, "
                  "accept, confirm)"}},
        {"a button that cannot be pressed",
         [](engine::Scene& scene, Manager* m) {
             // The replacement has a RectTransform and keeps the list at three entries, so the
             // missing Button is the only thing left to report.
             engine::Node& plain = scene.CreateNode("Plain");
             plain.AddComponent<engine::RectTransform>();
             StageIn(m).speechBubble->buttons[2] = plain;
         },
         {stage + "speechBubble 'Bubble': buttons[2] 'Plain' has no Button to press"}},
        {"no words",
         [](engine::Scene&, Manager* m) { StageIn(m).speechBubble->text = nullptr; },
         {stage + "speechBubble 'Bubble': text is not set"}},
        {"no price line",
         [](engine::Scene&, Manager* m) { StageIn(m).valueText = nullptr; },
         {stage + "valueText is not set"}},
        {"no platform",
         [](engine::Scene&, Manager* m) { StageIn(m).platformTransform = nullptr; },
         {stage + "platformTransform is not set"}},
        {"a find with four lines",
         [](engine::Scene& scene, Manager*) {
             // Five lines become four, which takes away index 4, the reply to a sale of the wrong
             // item.
             scene.FindNode("Find 1")
                 ->GetComponent<CollectableObject>()
                 ->customerMessages.pop_back();
         },
         {"scene check: find 'Find 1': customerMessages holds 4 lines; the trading stage needs "
          "at least 5"}},
        {"a trading entry without its holder",
         [](engine::Scene& scene, Manager*) {
             // Entry 3 of the find's list is the one with stage index 4, the trading stage.
             scene.FindNode("Find 0")
                 ->GetComponent<CollectableObject>()
                 ->stages[3]
                 .stageParentTransform = nullptr;
         },
         {"scene check: find 'Find 0': stages[3].stageParentTransform is not set; the trading "
          "stage could not present the find"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(FaultsOf(c.spoil), ElementsAreArray(c.faults));
    }
}

}  // namespace
}  // namespace game::test
