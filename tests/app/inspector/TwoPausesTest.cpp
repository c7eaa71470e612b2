// The pause overlay's pause and the inspector's own, as the app runs them each frame:
// GameStepper looks at the overlay, then asks the inspector's clock.
#include <gtest/gtest.h>

#include "app/inspector/TimeControl.h"
#include "app/overlay/GameStepper.h"
#include "app/overlay/PauseOverlay.h"
#include "app/overlay/RecordingAudio.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace app::inspector {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRate = 60;

class Counter : public engine::Component {
public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

// The clock the inspector gives the app: its time controls decide each frame it is asked.
class InspectorClock final : public GameClock {
public:
    bool StepGame(engine::Engine& game, float seconds) override {
        ++asked;
        return control.Advance(game, seconds) > 0;
    }
    TimeControl control;
    int asked = 0;
};

class TwoPausesTest : public ::testing::Test {
protected:
    TwoPausesTest() : overlay(GameOptions{}, audio) {
        game.SetScreenSize(720, 1280);
        overlay.SetScreenSize(720, 1280);
        counter = &game.GetScene().CreateNode("Counter").AddComponent<Counter>();
    }

    // One frame as App::Run has it.
    bool Frame(double wallSeconds = kFrame) {
        const double seconds = stepper.FrameSeconds(wallSeconds, kRate);
        overlay.Step(static_cast<float>(seconds));
        overlay.TakeRequests();
        return stepper.StepGame(game, overlay, seconds, &clock);
    }

    test::RecordingAudio audio;
    PauseOverlay overlay;
    engine::Engine game{3};
    GameStepper stepper;
    InspectorClock clock;
    Counter* counter = nullptr;  // owned by the game's scene
};

TEST_F(TwoPausesTest, WhileTheOptionsHoldTheGameTheInspectorIsNotAskedAndCannotStepIt) {
    ASSERT_TRUE(Frame());
    EXPECT_EQ(clock.asked, 1);
    const std::uint64_t frames = game.GetTime().frameCount;

    overlay.ToggleOptions();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Frame());
    EXPECT_EQ(clock.asked, 1) << "the inspector's running clock is never asked";
    EXPECT_EQ(game.GetTime().frameCount, frames);

    // A single step asked for in the inspector waits for the options to close.
    clock.control.SetPaused(true);
    clock.control.StepFrame();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Frame(0.3));
    EXPECT_EQ(game.GetTime().frameCount, frames);

    overlay.ToggleOptions();
    EXPECT_TRUE(Frame(0.3));
    EXPECT_EQ(game.GetTime().frameCount, frames + 1);
    EXPECT_FLOAT_EQ(game.GetTime().unscaledDeltaTime, TimeControl::kStepFrameSeconds);
    // The options are closed, the inspector's pause is still on.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Frame());
    EXPECT_EQ(game.GetTime().frameCount, frames + 1);
    EXPECT_EQ(counter->updates, 2);
}

TEST_F(TwoPausesTest, TheInspectorsPauseHoldsAPlayingGameAndTheOptionsDoNotLiftIt) {
    ASSERT_TRUE(Frame());
    clock.control.SetPaused(true);
    const engine::Time before = game.GetTime();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Frame(0.2));
    EXPECT_EQ(game.GetTime().frameCount, before.frameCount);
    EXPECT_EQ(game.GetTime().time, before.time);
    EXPECT_EQ(counter->updates, 1);

    // Into the options and out again: the game stays held.
    overlay.ToggleOptions();
    EXPECT_FALSE(Frame());
    overlay.ToggleOptions();
    EXPECT_FALSE(Frame());
    EXPECT_EQ(game.GetTime().frameCount, before.frameCount);

    // The inspector plays on: the first frame is one frame long, then the wall clock counts.
    clock.control.SetPaused(false);
    EXPECT_TRUE(Frame(0.2));
    EXPECT_NEAR(game.GetTime().deltaTime, kFrame, 1e-6);
    EXPECT_TRUE(Frame(0.02));
    EXPECT_NEAR(game.GetTime().deltaTime, 0.02, 1e-6);
    EXPECT_EQ(counter->updates, 3);
}

TEST_F(TwoPausesTest, WithBothPausesOnTheGameWaitsForBoth) {
    ASSERT_TRUE(Frame());
    overlay.Pause();  // the window lost focus
    clock.control.SetPaused(true);
    EXPECT_FALSE(Frame());
    clock.control.SetPaused(false);
    EXPECT_FALSE(Frame()) << "the overlay still holds it";
    clock.control.SetPaused(true);
    overlay.ToggleOptions();  // from Paused to the panel
    overlay.ToggleOptions();  // and back to playing
    EXPECT_FALSE(Frame()) << "the inspector still holds it";
    clock.control.SetPaused(false);
    EXPECT_TRUE(Frame());
    EXPECT_EQ(counter->updates, 2);
}

}  // namespace
}  // namespace app::inspector
