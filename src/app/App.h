#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/FramePacer.h"
#include "app/FrameTimeStats.h"
#include "app/GameControllers.h"
#include "app/OnScreenNotice.h"
#include "app/PointerTranslator.h"
#include "app/Scenes.h"
#include "app/SdlSession.h"
#include "app/Services.h"
#include "app/Window.h"
#include "app/inspector/TuningSession.h"
#include "app/options/AudioControls.h"
#include "app/options/GameOptions.h"
#include "app/options/OptionsFile.h"
#include "app/overlay/GameStepper.h"
#include "app/overlay/PauseOverlay.h"
#include "autoplay/FrameTimer.h"
#include "autoplay/PointerSource.h"
#include "engine/input/PointerInput.h"
#include "engine/services/Log.h"

namespace engine {
class Engine;
}
namespace render {
class Renderer;
}
namespace app::inspector {
class InspectorHook;
}

namespace app {

// Takes pointer events and resizes, and does nothing with them: where the player's events
// for the game go while a source plays it.
class DroppingSink final : public autoplay::PointerSink {
public:
    void Queue(const engine::PointerInput&) override {}
    void Resize(int, int) override {}
};

// The game in a window: opens it, then runs one engine step per displayed frame at the
// frame rate the game asks for (60 when it asks for none) and draws each frame after
// the step, then the app's overlay (PauseOverlay: the gear, "Paused", the options panel)
// over it. Mouse and touch are the finger; Escape opens the options and pauses, M mutes,
// F11 toggles full screen, F3 the game's frame-rate counter and the frame-time overlay,
// F1 the live inspector (drawn over everything; it sees the events first and keeps those
// over its windows). The engine's screen is the window's drawable size, 0 x 0 while
// minimised (nothing is drawn).
//
// While paused (the panel is open, or the window lost focus or was minimised, until a
// click plays on) the game's engine does not step at all; the app draws its last frame
// under the overlay, only as often as something happens (or a few times a second), and
// the first frame after the pause is one frame long, not the time the pause lasted. The
// inspector's own pause holds the game too (GameStepper asks it only when the overlay
// lets the game run); while the inspector is open the app draws at the frame rate.
//
// The options (volumes, mute, full screen, the window's size and place) come from
// options.json in the data directory before the window opens and are saved there when
// the player changes them and when the game ends; --width/--height and --fullscreen
// count for that run only.
//
// With --screenshot the clock steps 1/60 s per frame and frames are not paced, the
// options are neither read nor written, and focus never pauses; the chosen frame is
// written as PNG and the app exits.
//
// When progress cannot be saved (the data directory or settings file is unusable), the
// window says so for a few seconds: "Progress will not be saved: <reason>".
//
// Every pointer event the game gets (the window's mouse and touches the overlay leaves to
// the game, the ups a pause lifted, a source's events) and every change of the screen's
// size go through one chain of sinks (autoplay::SinkChain: the hooks' wrapper, if any,
// around the engine). With a pointer source (a demo) the source plays the game: before
// each frame the game steps it queues that frame's events (once per engine frame, also
// when the inspector holds the game), the player's mouse reaches only the overlay, and
// the app ends, as if closed, once the source is done.
//
// SIGINT and SIGTERM end the run between frames: like closing the window, or, when
// --frames or a screenshot were not done yet, with 128 + the signal's number and no
// screenshot file.
class App {
public:
    // `scenes` is what the game shows; `audio` receives the volumes, mute and pause (the
    // engine's sound service when none is given).
    // `pointers`: a source to play the game and a wrapper around the engine's sink, both
    // optional (see the class comment); the source must outlive the app.
    App(const AppOptions& options, DataLocation data, SceneChoice scenes,
        std::unique_ptr<AudioControls> audio = nullptr, autoplay::PointerHooks pointers = {});
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    // Runs until the player quits, --frames runs out, the screenshot is written or a stop
    // signal comes. Returns the exit code: 0; 1 with one line on standard error when there
    // is no display, no OpenGL 3.3 context, no renderer, the screenshot cannot be
    // written, --tuning FILE cannot be used, the harbour fails the game's scene check or
    // --inspector is asked of a build without it; 128 + the signal for an interrupted
    // screenshot or --frames run.
    int Run();

    // Before Run: a timer that decides the length of every frame the game steps and hears
    // of each step (a recorder; a replay's recorded lengths). While `replaying`, the game's
    // screen is the recording's: the window's size changes are not given to the game.
    void SetFrameTimer(autoplay::FrameTimer* timer, bool replaying) {
        frameTimer_ = timer;
        replaying_ = replaying;
    }

private:
    enum class Outcome { Continue, Quit };
    Outcome HandleEvents(WindowMetrics metrics);  // the window as the frame began
    Outcome HandleOverlayRequests();
    void RoutePointer(const engine::PointerInput& input);
    void ResizeGame(int widthPixels, int heightPixels);  // through the sink chain, on change
    void ToggleFullscreen();                             // F11 or the panel's box
    void SaveOptions();
    void ToggleOverlay();
    // The overlay: the notice (while it shows) above the frame times (while F3 has them on).
    void RefreshOverlay(int widthPixels, int heightPixels);
    int WriteScreenshot(int widthPixels, int heightPixels);
    int Interrupted(int signal) const;  // the exit code

    AppOptions options_;
    DataLocation data_;
    SceneChoice scenes_;
    engine::Log log_;        // the app's own lines, before and beside the engine's
    OnScreenNotice notice_;  // outlives the engine, whose settings store reports to it
    std::unique_ptr<OptionsFile> optionsFile_;  // none for screenshots
    bool fullscreenChosen_ = false;             // the full-screen option as the player left it
    bool overlayStale_ = false;
    // Before the engine, whose scene builder applies it; --tuning FILE, if any.
    inspector::TuningSession tuning_;
    // Declaration order is destruction order in reverse: the renderer goes while its
    // context still exists, the engine (whose haptics rumble the controllers) before the
    // controllers, everything before SDL quits.
    std::unique_ptr<SdlSession> sdl_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GameControllers> controllers_;
    std::unique_ptr<engine::Engine> engine_;
    // Outlives the overlay, which drives it, and goes before the engine, whose sound
    // service it may drive.
    std::unique_ptr<AudioControls> audio_;
    std::unique_ptr<PauseOverlay> pause_;  // the gear, "Paused" and the options panel
    std::unique_ptr<render::Renderer> renderer_;
    // After the renderer: it too goes while its OpenGL context still exists.
    std::unique_ptr<inspector::InspectorHook> inspector_;
    // The sinks every pointer event and resize goes through, made once the engine exists
    // (and gone before it): the engine's own, the chain's head (the wrapper's, or the
    // engine's), and where the player's events go (nowhere while a source plays).
    autoplay::PointerHooks pointerHooks_;
    std::unique_ptr<autoplay::EngineSink> engineSink_;
    autoplay::PointerSink* sink_ = nullptr;
    autoplay::PointerSink* playerSink_ = nullptr;
    DroppingSink dropped_;
    std::optional<std::uint64_t> sourcedFrame_;  // the engine frame the source last played
    int sinkWidth_ = -1;                         // the size last given to the chain
    int sinkHeight_ = -1;
    autoplay::FrameTimer* frameTimer_ = nullptr;  // not owned; outlives the run
    bool replaying_ = false;

    GameStepper stepper_;
    PointerTranslator pointers_;
    std::vector<engine::PointerInput> released_;
    FramePacer pacer_;
    FrameTimeStats stats_;
    bool overlayVisible_ = false;
    std::string overlay_;
    std::vector<std::uint8_t> pixels_;  // the screenshot's
};

}  // namespace app
