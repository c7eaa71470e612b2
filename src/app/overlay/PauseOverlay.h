#pragma once

#include <memory>
#include <vector>

#include "app/options/GameOptions.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {
class Canvas;
class Engine;
class Image;
class Node;
class Text;
}  // namespace engine

namespace app {

class AudioControls;
class OverlaySlider;

// The app's own layer over the game: the gear button in the top-right corner, the
// "Paused" screen and the options panel (effects and ambience volume, mute, full screen,
// Resume, Quit). It is a user interface of its own, in a small engine of its own that
// the app steps every frame and draws after the game's frame, so nothing of it ever
// reaches the game's scene, clock or input.
//
// Modes: Playing (only the gear shows), Paused (the game dimmed under "Paused"; a click
// anywhere but the gear plays on) and Options (the panel over the dimmed game; Resume,
// Escape, the gear or a click beside the panel plays on). While not Playing the game must
// not step at all: GamePaused() tells the app so.
//
// Pointer reports from the window go through Route. A press belongs to whoever it began
// on, to its end: while Playing, a press on the gear is the overlay's and every other
// press the game's; while paused every press is the overlay's. When the game pauses with
// presses of its own still down, they are lifted where they last were (TakeGameReleases:
// the app queues those ups for the game, which sees them when it steps again) and the
// rest of those presses goes nowhere.
//
// Changes of the options are applied to the AudioControls at once (volumes while a
// slider moves); Requests tell the app what else to do. Not copyable; the AudioControls
// must outlive it.
class PauseOverlay {
public:
    enum class Mode { Playing, Paused, Options };

    // What the player asked of the app since the last TakeRequests.
    struct Requests {
        bool quit = false;              // the Quit button
        bool toggleFullscreen = false;  // the full screen box
        bool saveOptions = false;       // a change of the options is complete
    };

    PauseOverlay(const GameOptions& options, AudioControls& audio);
    PauseOverlay(const PauseOverlay&) = delete;
    PauseOverlay& operator=(const PauseOverlay&) = delete;
    ~PauseOverlay();

    // The drawable's size in pixels (0 x 0 while minimised), as the game's.
    void SetScreenSize(int widthPixels, int heightPixels);

    // Takes a pointer report of the window: true when it is the overlay's, false when it
    // must go to the game. Reports of a game press lifted by a pause are taken (and
    // dropped) too.
    bool Route(const engine::PointerInput& input);
    // Appends the ups of the game's presses lifted by the last pause, and forgets them.
    void TakeGameReleases(std::vector<engine::PointerInput>& out);

    // Escape: opens the panel (from Playing or Paused), or closes it and plays on.
    void ToggleOptions();
    // The window lost focus or was minimised: pauses if playing; an open panel stays.
    void Pause();
    // M: mute off and on (saved like any other change).
    void ToggleMute();
    // The window's full-screen state, for the box and the saved options.
    void SetFullscreen(bool fullscreen);

    // One frame of the overlay's own engine: its pointer reports are handled here.
    // `seconds` is wall time; it never touches the game's clock.
    void Step(float seconds);

    Mode GetMode() const { return mode_; }
    bool GamePaused() const { return mode_ != Mode::Playing; }
    const GameOptions& Options() const { return options_; }
    Requests TakeRequests();

    // For the renderer.
    engine::Engine& Engine() { return *engine_; }

    // The screen pixels the layout is drawn at per canvas unit: the panel is made for a
    // 1080 x 1920 portrait screen and shrinks to fit both sides of smaller ones.
    static float ScaleFor(int widthPixels, int heightPixels);

    // Where a control is on the screen, in pixels (empty for an unknown name): "gear",
    // "panel", "resume", "quit", "mute", "fullscreen", and the sliders "effects" and
    // "ambience" (the row that catches the pointer, its ends 0 and 100).
    engine::Rect ControlRect(const char* name) const;

private:
    enum class Owner { Game, Overlay, Lifted };
    struct Press {
        int pointerId = 0;
        Owner owner = Owner::Game;
        engine::Vec2 position{0.0f};
    };

    void Build();
    void SetMode(Mode mode);
    void Show();
    void OnGear();
    void OnBackdrop();
    void OnMuteBox();
    void OnFullscreenBox();
    void OnEffects(int percent, bool finished);
    void OnAmbience(int percent, bool finished);
    void ApplyAudio();
    Press* FindPress(int pointerId);

    GameOptions options_;
    AudioControls& audio_;
    std::unique_ptr<engine::Engine> engine_;
    Mode mode_ = Mode::Playing;
    Requests requests_;
    std::vector<Press> presses_;
    std::vector<engine::PointerInput> gameReleases_;

    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::Node> backdrop_;
    engine::Ref<engine::Node> pausedScreen_;
    engine::Ref<engine::Node> panel_;
    engine::Ref<engine::Node> gear_;
    engine::Ref<engine::Image> muteTick_;
    engine::Ref<engine::Image> fullscreenTick_;
    engine::Ref<OverlaySlider> effects_;
    engine::Ref<OverlaySlider> ambience_;
    engine::Ref<engine::Node> resume_;
    engine::Ref<engine::Node> quit_;
    engine::Ref<engine::Node> muteRow_;
    engine::Ref<engine::Node> fullscreenRow_;
};

}  // namespace app
