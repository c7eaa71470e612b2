/*
 * Drives the pause overlay with made-up pointer events and no window. Route says at once whether
 * an event is the overlay's or the game's, while clicks and slider moves are checked after a Step.
 * The results are read from the mode, the options, the requests and the list of audio calls.
 * TakeRequests and TakeGameReleases hand over what has gathered and leave nothing behind, so the
 * order of the calls matters in each test. The last tests check the layout at several window sizes
 * and the slider's arithmetic.
 */
#include "app/overlay/PauseOverlay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/overlay/OverlaySlider.h"
#include "app/overlay/RecordingAudio.h"
#include "engine/ui/Rect.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = engine::PointerInput::Kind;
using Mode = PauseOverlay::Mode;

constexpr float kFrame = 1.0f / 60.0f;
// The pointer id used unless a test names another; id 3 below acts as a second pointer held at the
// same time.
constexpr int kMouse = -1;

engine::PointerInput Report(Kind kind, engine::Vec2 position, int pointer = kMouse) {
    engine::PointerInput input;
    input.kind = kind;
    input.position = position;
    input.pointerId = pointer;
    return input;
}

// The members are public because the lambdas of the panel-closing test reach them through a
// PauseOverlayTest&. Protected access would refuse that from the class TEST_F derives.
class PauseOverlayTest : public ::testing::Test {
public:
    PauseOverlayTest() : overlay(GameOptions{}, audio) {
        overlay.SetScreenSize(720, 1280);
        // Drops the calls that constructing the overlay made, so a test sees only those it causes
        // itself.
        audio.calls.clear();
    }

    engine::Vec2 Centre(const char* control) const { return overlay.ControlRect(control).Center(); }
    // A point `share` (0 to 1) of the way along a slider.
    engine::Vec2 Along(const char* slider, float share) const {
        // The share is not clamped, so a test can aim past the end: on a slider from x = 100 to
        // 300, 0.25 gives 150 and 1.4 gives 380.
        const engine::Rect rect = overlay.ControlRect(slider);
        return {rect.min.x + rect.Width() * share, rect.Center().y};
    }
    // Down and up at one place, then a frame: returns whether the overlay took both.
    bool Click(engine::Vec2 position, int pointer = kMouse) {
        // Both results are stored before they are combined. Writing the two calls straight into
        // the && would leave out the up whenever the down was the game's.
        const bool down = overlay.Route(Report(Kind::Down, position, pointer));
        const bool up = overlay.Route(Report(Kind::Up, position, pointer));
        overlay.Step(kFrame);
        return down && up;
    }

    test::RecordingAudio audio;
    PauseOverlay overlay;
};

TEST_F(PauseOverlayTest, WhilePlayingOnlyAPressOnTheGearIsTheOverlaysAndItOpensTheOptions) {
    EXPECT_EQ(overlay.GetMode(), Mode::Playing);
    EXPECT_FALSE(overlay.GamePaused());
    const engine::Rect gear = overlay.ControlRect("gear");
    // The screen is 720 x 1280 with y going up, so large values of both x and y mean the top
    // right.
    EXPECT_GT(gear.min.x, 600.0f);  // the top-right corner
    EXPECT_GT(gear.min.y, 1150.0f);

    // The game's own presses, hovering included, are the game's to their end.
    EXPECT_FALSE(overlay.Route(Report(Kind::Move, {360.0f, 640.0f})));
    // Who owns a press is settled by its down. This one starts on the game, so its up over the
    // gear stays the game's and opens nothing.
    EXPECT_FALSE(overlay.Route(Report(Kind::Down, {360.0f, 640.0f})));
    EXPECT_FALSE(overlay.Route(Report(Kind::Move, gear.Center())));  // dragged over the gear
    EXPECT_FALSE(overlay.Route(Report(Kind::Up, gear.Center())));
    overlay.Step(kFrame);
    EXPECT_EQ(overlay.GetMode(), Mode::Playing);
    // Just beside the gear is the game's.
    EXPECT_FALSE(Click({gear.min.x - 2.0f, gear.Center().y}));

    EXPECT_TRUE(Click(gear.Center()));
    EXPECT_EQ(overlay.GetMode(), Mode::Options);
    EXPECT_TRUE(overlay.GamePaused());
    // The click sound comes before the pause; ElementsAre checks the order as well as the calls.
    EXPECT_THAT(audio.calls, ElementsAre("click", "paused on"));

    // A press that starts on the gear stays the overlay's wherever it goes.
    EXPECT_TRUE(Click(gear.Center()));
    EXPECT_EQ(overlay.GetMode(), Mode::Playing);
    EXPECT_TRUE(overlay.Route(Report(Kind::Down, gear.Center())));
    EXPECT_TRUE(overlay.Route(Report(Kind::Move, {360.0f, 640.0f})));
    EXPECT_TRUE(overlay.Route(Report(Kind::Up, {360.0f, 640.0f})));
}

TEST_F(PauseOverlayTest, PausingLiftsTheGamesPressesWhereTheyWereAndSwallowsTheirRest) {
    // Two presses are held at once, and Route returning false marks both as the game's.
    EXPECT_FALSE(overlay.Route(Report(Kind::Down, {100.0f, 100.0f}, 3)));
    EXPECT_FALSE(overlay.Route(Report(Kind::Move, {150.0f, 120.0f}, 3)));
    EXPECT_FALSE(overlay.Route(Report(Kind::Down, {500.0f, 300.0f}, kMouse)));
    overlay.ToggleOptions();  // Escape
    EXPECT_EQ(overlay.GetMode(), Mode::Options);

    std::vector<engine::PointerInput> lifted;
    overlay.TakeGameReleases(lifted);
    // One up for each held press, in the order they went down. Each has the last position the
    // overlay saw: pointer 3 went down at (100, 100) but is lifted at (150, 120), while the mouse
    // never moved.
    ASSERT_EQ(lifted.size(), 2u);
    EXPECT_EQ(lifted[0].kind, Kind::Up);
    EXPECT_EQ(lifted[0].pointerId, 3);
    EXPECT_EQ(lifted[0].position, engine::Vec2(150.0f, 120.0f));
    EXPECT_EQ(lifted[1].pointerId, kMouse);
    EXPECT_EQ(lifted[1].position, engine::Vec2(500.0f, 300.0f));
    // Emptied first, so the next check shows that the first take left nothing to hand out twice.
    lifted.clear();
    overlay.TakeGameReleases(lifted);
    EXPECT_THAT(lifted, IsEmpty());

    // The rest of those presses reaches nobody, even once the game plays on.
    overlay.ToggleOptions();
    EXPECT_EQ(overlay.GetMode(), Mode::Playing);
    // Playing again does not give these pointers back to the game, which has already had their
    // ups. Passing these on would end the same press twice.
    EXPECT_TRUE(overlay.Route(Report(Kind::Move, {160.0f, 130.0f}, 3)));
    EXPECT_TRUE(overlay.Route(Report(Kind::Up, {160.0f, 130.0f}, 3)));
    EXPECT_TRUE(overlay.Route(Report(Kind::Up, {500.0f, 300.0f}, kMouse)));
    overlay.TakeGameReleases(lifted);
    EXPECT_THAT(lifted, IsEmpty());
    // A new press is the game's again.
    EXPECT_FALSE(overlay.Route(Report(Kind::Down, {160.0f, 130.0f}, 3)));
}

TEST_F(PauseOverlayTest, AFocusLossPausesAndAClickAnywherePlaysOn) {
    overlay.Pause();
    EXPECT_EQ(overlay.GetMode(), Mode::Paused);
    EXPECT_TRUE(overlay.GamePaused());
    EXPECT_THAT(audio.calls, ElementsAre("paused on"));

    // A press while paused is the overlay's: it plays on and never reaches the game.
    EXPECT_TRUE(overlay.Route(Report(Kind::Down, {360.0f, 640.0f})));
    // A frame between down and up shows that the press alone does not play on.
    overlay.Step(kFrame);
    EXPECT_EQ(overlay.GetMode(), Mode::Paused);  // not before the click is whole
    EXPECT_TRUE(overlay.Route(Report(Kind::Up, {360.0f, 640.0f})));
    overlay.Step(kFrame);
    EXPECT_EQ(overlay.GetMode(), Mode::Playing);
    EXPECT_THAT(audio.calls, ElementsAre("paused on", "paused off"));

    // From the paused screen the gear and Escape open the panel; a focus loss there
    // leaves it open.
    overlay.Pause();
    EXPECT_TRUE(Click(Centre("gear")));
    EXPECT_EQ(overlay.GetMode(), Mode::Options);
    overlay.Pause();
    EXPECT_EQ(overlay.GetMode(), Mode::Options);
    // Goes from the panel to Playing, then to Paused, then to the panel again: the same call
    // closes an open panel but opens it from the paused screen instead of playing on.
    overlay.ToggleOptions();
    overlay.Pause();
    overlay.ToggleOptions();
    EXPECT_EQ(overlay.GetMode(), Mode::Options);
}

TEST_F(PauseOverlayTest, ThePanelClosesByResumeEscapeTheGearOrAClickBesideIt) {
    // The lambdas capture nothing and get the fixture as an argument, so the table can name it in
    // any way of closing.
    struct Case {
        const char* label;
        std::function<void(PauseOverlayTest&)> close;
    };
    const Case cases[] = {
        {"Resume", [](PauseOverlayTest& t) { t.Click(t.Centre("resume")); }},
        {"Escape", [](PauseOverlayTest& t) { t.overlay.ToggleOptions(); }},
        {"the gear", [](PauseOverlayTest& t) { t.Click(t.Centre("gear")); }},
        {"beside the panel",
         [](PauseOverlayTest& t) {
             const engine::Rect panel = t.overlay.ControlRect("panel");
             // Twenty units under the panel's lower edge, as y goes up.
             t.Click({panel.Center().x, panel.min.y - 20.0f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each round relies on the one before having ended in Playing; otherwise this call would
        // close the panel instead of opening it.
        overlay.ToggleOptions();
        ASSERT_EQ(overlay.GetMode(), Mode::Options);
        c.close(*this);
        EXPECT_EQ(overlay.GetMode(), Mode::Playing);
        // Closing the panel must not ask to quit. Taking the requests also clears them for the
        // next round.
        EXPECT_FALSE(overlay.TakeRequests().quit);
    }

    // A click on the panel itself, away from its controls, keeps it open.
    overlay.ToggleOptions();
    const engine::Rect panel = overlay.ControlRect("panel");
    // Ten units in from the panel's top-left corner.
    EXPECT_TRUE(Click({panel.min.x + 10.0f, panel.max.y - 10.0f}));
    EXPECT_EQ(overlay.GetMode(), Mode::Options);

    EXPECT_TRUE(Click(Centre("quit")));
    EXPECT_TRUE(overlay.TakeRequests().quit);
    EXPECT_FALSE(overlay.TakeRequests().quit);  // asked once
}

TEST_F(PauseOverlayTest, SlidersSetTheirVolumeAsTheyMoveAndAskForASaveWhenLetGo) {
    overlay.ToggleOptions();
    // Opening the panel has already told the audio about the pause; that is not part of this test.
    audio.calls.clear();
    // The press itself sets the value, before any move: a quarter of the way is 25 percent, which
    // reaches the audio as 0.25.
    EXPECT_TRUE(overlay.Route(Report(Kind::Down, Along("effects", 0.25f))));
    overlay.Step(kFrame);
    EXPECT_EQ(overlay.Options().effectsVolume, 25);
    EXPECT_FLOAT_EQ(audio.effects, 0.25f);
    // The volume is heard at once, but the save waits for the up, so a drag does not ask for one
    // at every step.
    EXPECT_FALSE(overlay.TakeRequests().saveOptions);

    EXPECT_TRUE(overlay.Route(Report(Kind::Move, Along("effects", 0.6f))));
    overlay.Step(kFrame);
    EXPECT_EQ(overlay.Options().effectsVolume, 60);
    EXPECT_FALSE(overlay.TakeRequests().saveOptions);

    // Dragged past the end and let go there: the slider stops at 100.
    EXPECT_TRUE(overlay.Route(Report(Kind::Up, Along("effects", 1.4f))));
    overlay.Step(kFrame);
    EXPECT_EQ(overlay.Options().effectsVolume, 100);
    EXPECT_TRUE(overlay.TakeRequests().saveOptions);
    // One call per frame of the drag, the clamped end included; 1.4 of the way arrives as 1.
    EXPECT_THAT(audio.calls, ElementsAre("effects 0.25", "effects 0.6", "effects 1"));
    EXPECT_EQ(overlay.Options().ambienceVolume, GameOptions::kDefaultAmbienceVolume);

    audio.calls.clear();
    EXPECT_TRUE(Click(Along("ambience", 0.0f)));
    EXPECT_EQ(overlay.Options().ambienceVolume, 0);
    EXPECT_THAT(audio.calls, ElementsAre("ambience 0"));
    EXPECT_TRUE(overlay.TakeRequests().saveOptions);
    EXPECT_EQ(overlay.GetMode(), Mode::Options);
}

TEST_F(PauseOverlayTest, MuteFromTheBoxOrTheKeyAndFullScreenFromTheBox) {
    overlay.ToggleMute();  // M, while playing
    EXPECT_TRUE(overlay.Options().muted);
    EXPECT_TRUE(overlay.TakeRequests().saveOptions);
    EXPECT_EQ(overlay.GetMode(), Mode::Playing);

    overlay.ToggleOptions();
    audio.calls.clear();
    // Muted was set by the key above, so the box turns it off. The box also makes the click sound,
    // ahead of the change.
    EXPECT_TRUE(Click(Centre("mute")));
    EXPECT_FALSE(overlay.Options().muted);
    EXPECT_THAT(audio.calls, ElementsAre("click", "muted off"));
    EXPECT_TRUE(overlay.TakeRequests().saveOptions);

    // The box asks; the app changes the window and says how it is now.
    EXPECT_TRUE(Click(Centre("fullscreen")));
    // Taken once into a variable, since a second take would find the request gone.
    PauseOverlay::Requests requests = overlay.TakeRequests();
    EXPECT_TRUE(requests.toggleFullscreen);
    EXPECT_FALSE(overlay.Options().fullscreen);
    overlay.SetFullscreen(true);
    EXPECT_TRUE(overlay.Options().fullscreen);
    EXPECT_TRUE(overlay.TakeRequests().saveOptions);
    overlay.SetFullscreen(true);
    EXPECT_FALSE(overlay.TakeRequests().saveOptions);  // no change, nothing to save
    EXPECT_EQ(overlay.GetMode(), Mode::Options);
}

// Builds its own overlay because the fixture clears the very calls that are checked here.
TEST(PauseOverlay, TheSavedOptionsReachTheSoundBeforeTheFirstFrame) {
    test::RecordingAudio audio;
    GameOptions options;
    options.effectsVolume = 40;
    options.ambienceVolume = 10;
    options.muted = true;
    PauseOverlay overlay(options, audio);
    // The volumes are sent as saved even though muted is on: 40 becomes 0.4 and 10 becomes 0.1,
    // with the mute as a separate call. The pause state is sent too, although nothing is paused.
    EXPECT_THAT(audio.calls, ElementsAre("effects 0.4", "ambience 0.1", "muted on", "paused off"));
    EXPECT_EQ(overlay.Options(), options);
}

TEST(PauseOverlay, TheLayoutFitsEveryWindowShape) {
    struct Case {
        int width, height;
    };
    // A tall window, a wide one, a tiny square and a very large one.
    for (const Case c : {Case{720, 1280}, Case{1920, 1080}, Case{160, 160}, Case{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        test::RecordingAudio audio;
        PauseOverlay overlay(GameOptions{}, audio);
        overlay.SetScreenSize(c.width, c.height);
        overlay.ToggleOptions();
        const engine::Rect screen{{0.0f, 0.0f},
                                  {static_cast<float>(c.width), static_cast<float>(c.height)}};
        for (const char* control :
             {"gear", "panel", "resume", "quit", "mute", "fullscreen", "effects", "ambience"}) {
            const engine::Rect rect = overlay.ControlRect(control);
            // An empty rect would pass the four edge checks below, so the width is checked first.
            EXPECT_GT(rect.Width(), 0.0f) << control;
            // The 0.01 leaves room for float rounding in the layout.
            EXPECT_GE(rect.min.x, screen.min.x - 0.01f) << control;
            EXPECT_GE(rect.min.y, screen.min.y - 0.01f) << control;
            EXPECT_LE(rect.max.x, screen.max.x + 0.01f) << control;
            EXPECT_LE(rect.max.y, screen.max.y + 0.01f) << control;
        }
        // The gear never covers the panel's controls.
        const engine::Rect gear = overlay.ControlRect("gear");
        const engine::Rect panel = overlay.ControlRect("panel");
        // Being wholly to the right of the panel or wholly above it is enough to keep the two
        // apart.
        EXPECT_TRUE(gear.min.x >= panel.max.x || gear.min.y >= panel.max.y);
    }
    // The tighter side decides. 540 x 1920 has half of the 1080 width and gives 0.5; 1920 x 960 is
    // wide enough but has half of the 1920 height, so it gives 0.5 as well. A window with no size
    // gives 1, not a scale of zero.
    EXPECT_FLOAT_EQ(PauseOverlay::ScaleFor(1080, 1920), 1.0f);
    EXPECT_FLOAT_EQ(PauseOverlay::ScaleFor(540, 1920), 0.5f);
    EXPECT_FLOAT_EQ(PauseOverlay::ScaleFor(1920, 960), 0.5f);
    EXPECT_FLOAT_EQ(PauseOverlay::ScaleFor(0, 0), 1.0f);
}

TEST(OverlaySlider, PercentAtTheEndsAndBetween) {
    struct Case {
        float x;
        int percent;
    };
    // The track runs from 100 to 300, two units per percent, rounded to the nearest: 101 is 0.5
    // and gives 1, 100.9 is 0.45 and gives 0, 298.9 is 99.45 and gives 99. Positions off either
    // end are clamped, and a NaN gives 0.
    const Case cases[] = {{100.0f, 0},   {50.0f, 0},        {300.0f, 100}, {900.0f, 100},
                          {200.0f, 50},  {101.0f, 1},       {100.9f, 0},   {298.9f, 99},
                          {299.1f, 100}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(OverlaySlider::PercentAt(c.x, 100.0f, 300.0f), c.percent) << c.x;
    }
    // Both ends are equal, so there is no width to divide by; the answer has to be 0.
    EXPECT_EQ(OverlaySlider::PercentAt(5.0f, 10.0f, 10.0f), 0);  // no width
}

}  // namespace
}  // namespace app
