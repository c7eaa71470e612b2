#include "game/scenery/FpsCounter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "game/flow/Manager.h"

namespace game::test {
namespace {

SceneSetup WithCounter(float timer = 0.0f) {
    SceneSetup setup;
    setup.extra = [timer](engine::Scene& scene, Manager*) {
        engine::Node& node = scene.CreateNode("Fps", &scene.FindNode("Canvas")->GetTransform());
        node.AddComponent<engine::RectTransform>();
        auto& counter = node.AddComponent<FpsCounter>();
        counter._fpsText = node.AddComponent<engine::Text>();
        counter._timer = timer;
    };
    return setup;
}

FpsCounter& CounterOf(GameFixture& game) {
    return *game.engine.GetScene().FindNode("Fps")->GetComponent<FpsCounter>();
}

TEST(FpsCounter, ShowsTheWholeRateOfTheLastFrameOncePerRefresh) {
    GameFixture game(WithCounter());
    FpsCounter& counter = CounterOf(game);
    engine::Text& label = *counter._fpsText;

    // The first frame whose unscaled time is above 0 refreshes: 1 / 0.018 = 55.56.
    game.engine.Step(0.018f);
    EXPECT_EQ(label.GetText(), "FPS: 55");
    const double firstRefresh = game.engine.GetTime().unscaledTime;
    EXPECT_FLOAT_EQ(counter._timer, static_cast<float>(firstRefresh + 1.0));

    // Faster frames change nothing until a second has passed, then show their rate.
    while (game.engine.GetTime().unscaledTime + 0.025 <= static_cast<double>(counter._timer)) {
        game.engine.Step(0.025f);  // 40 frames per second
        EXPECT_EQ(label.GetText(), "FPS: 55");
    }
    game.engine.Step(0.025f);
    game.engine.Step(0.025f);
    EXPECT_EQ(label.GetText(), "FPS: 40");
    EXPECT_GT(game.engine.GetTime().unscaledTime, firstRefresh + 1.0);

    // Game time paused or scaled does not matter: the rate is the unscaled one.
    game.engine.SetTimeScale(0.0f);
    game.StepSeconds(1.1f);
    EXPECT_EQ(label.GetText(), "FPS: 59");  // 1 / (1/60 s as a float) is just below 60
}

TEST(FpsCounter, AFrameWithoutLengthSkipsTheRefresh) {
    // A timer the scene set in the past makes the very first frame due for a refresh;
    // when that frame has no length there is no rate to show (1 / 0 has no integer).
    GameFixture game(WithCounter(-1.0f));
    FpsCounter& counter = CounterOf(game);
    game.engine.Step(0.0f);
    EXPECT_EQ(counter._fpsText->GetText(), "");
    EXPECT_EQ(counter._timer, -1.0f);
    game.engine.Step(0.018f);
    EXPECT_EQ(counter._fpsText->GetText(), "FPS: 55");
}

TEST(FpsCounter, ALabelIsNeeded) {
    SceneSetup setup = WithCounter();
    const auto build = setup.extra;
    setup.extra = [build](engine::Scene& scene, Manager* manager) {
        build(scene, manager);
        scene.FindNode("Fps")->GetComponent<FpsCounter>()->_fpsText = nullptr;
    };
    GameFixture game(setup);
    game.Step();
    EXPECT_FALSE(game.GetManager().PlayStarted());
    EXPECT_EQ(game.GetManager().SceneFaults(),
              std::vector<std::string>{"scene check: FpsCounter 'Fps': _fpsText is not set"});
}

}  // namespace
}  // namespace game::test
