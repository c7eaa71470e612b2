#include "app/overlay/GameStepper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/overlay/PauseOverlay.h"
#include "app/overlay/RecordingAudio.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace app {
namespace {

using Kind = engine::PointerInput::Kind;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kRate = 60;

// What the game did: hooks per frame and per physics step, a routine counting frames, and
// the pointer events of a full-screen panel.
class Journal : public engine::Component, public engine::PointerHandler {
public:
    void OnStart() override { StartRoutine("Count", CountFrames()); }
    void OnUpdate() override { ++updates; }
    void OnFixedUpdate() override { ++fixedUpdates; }
    void OnPointerDown(const engine::PointerEventData& e) override { downs.push_back(e.position); }
    void OnPointerUp(const engine::PointerEventData& e) override { ups.push_back(e.position); }

    engine::Routine CountFrames() {
        for (;;) {
            ++routineFrames;
            co_await engine::WaitFrame{};
        }
    }

    int updates = 0;
    int fixedUpdates = 0;
    int routineFrames = 0;
    std::vector<engine::Vec2> downs;
    std::vector<engine::Vec2> ups;
};

class GameStepperTest : public ::testing::Test {
protected:
    GameStepperTest() : overlay(GameOptions{}, audio) {
        game.SetScreenSize(720, 1280);
        overlay.SetScreenSize(720, 1280);
        game.BuildScene([this](engine::Scene& scene) {
            engine::Node& canvas = scene.CreateNode("Canvas");
            canvas.AddComponent<engine::Canvas>();
            engine::Node& panel = scene.CreateNode("Input Panel", &canvas.GetTransform());
            auto& rect = panel.AddComponent<engine::RectTransform>();
            rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
            rect.SetSizeDelta({0.0f, 0.0f});
            panel.AddComponent<engine::Image>().SetColor({0.0f, 0.0f, 0.0f, 0.0f});
            panel.AddComponent<engine::Button>().AddListener([this] { ++gameClicks; });
            journal = &panel.AddComponent<Journal>();
        });
    }

    // One frame as the app runs it: the overlay, then the game unless paused.
    bool Frame(double wallSeconds = kFrame, autoplay::PointerSink* sink = nullptr) {
        const double seconds = stepper.FrameSeconds(wallSeconds, kRate);
        overlay.Step(static_cast<float>(seconds));
        overlay.TakeRequests();
        return stepper.StepGame(game, overlay, seconds, nullptr, sink);
    }
    void Send(Kind kind, engine::Vec2 position, int pointer = -1) {
        engine::PointerInput input;
        input.kind = kind;
        input.position = position;
        input.pointerId = pointer;
        if (!overlay.Route(input)) game.QueuePointer(input);
    }

    test::RecordingAudio audio;
    PauseOverlay overlay;
    engine::Engine game{7};
    GameStepper stepper;
    Journal* journal = nullptr;  // owned by the game's scene
    int gameClicks = 0;
};

TEST_F(GameStepperTest, APausedGameDoesNotStepAtAllAndGoesOnOneFrameLaterAfterIt) {
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    const engine::Time before = game.GetTime();
    const int updates = journal->updates;
    const int fixed = journal->fixedUpdates;
    const int routine = journal->routineFrames;

    overlay.ToggleOptions();
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(Frame(0.25));  // a long, slow pause
    EXPECT_EQ(game.GetTime().frameCount, before.frameCount);
    EXPECT_EQ(game.GetTime().time, before.time);
    EXPECT_EQ(game.GetTime().fixedStepCount, before.fixedStepCount);
    EXPECT_EQ(journal->updates, updates);
    EXPECT_EQ(journal->fixedUpdates, fixed);
    EXPECT_EQ(journal->routineFrames, routine);

    // The first frame after it is one frame long, whatever the wall clock says.
    overlay.ToggleOptions();
    EXPECT_TRUE(Frame(0.25));
    EXPECT_EQ(game.GetTime().frameCount, before.frameCount + 1);
    EXPECT_NEAR(game.GetTime().time - before.time, kFrame, 1e-6);
    EXPECT_EQ(journal->updates, updates + 1);
    EXPECT_EQ(journal->routineFrames, routine + 1);
    // From then on the wall clock counts again.
    EXPECT_TRUE(Frame(0.02));
    EXPECT_NEAR(game.GetTime().deltaTime, 0.02, 1e-6);
}

TEST_F(GameStepperTest, PressesOnTheOverlayNeverReachTheGameAndLiftedOnesEndAtResume) {
    // The gear, the panel and the resume click: the game sees none of it.
    const engine::Vec2 gear = overlay.ControlRect("gear").Center();
    Send(Kind::Down, gear);
    Send(Kind::Up, gear);
    EXPECT_FALSE(Frame());
    const engine::Vec2 resume = overlay.ControlRect("resume").Center();
    Send(Kind::Down, resume);
    Send(Kind::Up, resume);
    EXPECT_TRUE(Frame());
    EXPECT_EQ(gameClicks, 0);
    EXPECT_TRUE(journal->downs.empty());
    EXPECT_TRUE(journal->ups.empty());

    // A game press held when the window loses focus: the game gets its up when it goes on.
    Send(Kind::Down, {300.0f, 400.0f});
    Send(Kind::Move, {320.0f, 420.0f});
    EXPECT_TRUE(Frame());
    ASSERT_EQ(journal->downs.size(), 1u);
    overlay.Pause();
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(journal->ups.empty());
    Send(Kind::Up, {600.0f, 100.0f});    // the rest of the lifted press reaches nobody
    Send(Kind::Down, {360.0f, 640.0f});  // the click that plays on
    Send(Kind::Up, {360.0f, 640.0f});
    EXPECT_TRUE(Frame());
    ASSERT_EQ(journal->ups.size(), 1u);
    EXPECT_EQ(journal->ups[0], engine::Vec2(320.0f, 420.0f));
    EXPECT_EQ(journal->downs.size(), 1u);
    EXPECT_EQ(gameClicks, 1);  // its own press, ended where it was lifted
}

// Notes each event on its way to the engine.
class NotingSink final : public autoplay::PointerSink {
public:
    explicit NotingSink(autoplay::PointerSink& next) : next_(next) {}
    void Queue(const engine::PointerInput& input) override {
        noted.push_back(input);
        next_.Queue(input);
    }
    void Resize(int widthPixels, int heightPixels) override {
        next_.Resize(widthPixels, heightPixels);
    }
    std::vector<engine::PointerInput> noted;

private:
    autoplay::PointerSink& next_;
};

TEST_F(GameStepperTest, TheUpOfALiftedPressGoesThroughTheSinkGiven) {
    autoplay::EngineSink engineSink(game);
    NotingSink sink(engineSink);
    Send(Kind::Down, {300.0f, 400.0f});
    EXPECT_TRUE(Frame(kFrame, &sink));
    overlay.Pause();
    EXPECT_FALSE(Frame(kFrame, &sink));
    // The up is queued at once, through the sink; the game sees it when it steps again.
    ASSERT_EQ(sink.noted.size(), 1u);
    EXPECT_EQ(sink.noted[0].kind, Kind::Up);
    EXPECT_EQ(sink.noted[0].position, engine::Vec2(300.0f, 400.0f));
    EXPECT_TRUE(journal->ups.empty());
    Send(Kind::Down, {360.0f, 640.0f});  // the click that plays on
    Send(Kind::Up, {360.0f, 640.0f});
    EXPECT_TRUE(Frame(kFrame, &sink));
    EXPECT_EQ(sink.noted.size(), 1u);
    ASSERT_EQ(journal->ups.size(), 1u);
}

}  // namespace
}  // namespace app
