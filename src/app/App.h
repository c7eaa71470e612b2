#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/FramePacer.h"
#include "app/FrameTimeStats.h"
#include "app/GameControllers.h"
#include "app/OnScreenNotice.h"
#include "app/PointerTranslator.h"
#include "app/SdlSession.h"
#include "app/Services.h"
#include "app/Window.h"
#include "engine/input/PointerInput.h"

namespace engine {
class Engine;
}
namespace render {
class Renderer;
}

namespace app {

// The game in a window: opens it, then runs one engine step per displayed frame at the
// frame rate the game asks for (60 when it asks for none) and draws each frame after
// the step. Mouse and touch are the finger; Escape quits, F11 toggles full screen, F3
// the frame-time overlay. The engine's screen is the window's drawable size, 0 x 0
// while minimised (the engine steps on, nothing is drawn).
//
// With --screenshot the clock steps 1/60 s per frame and frames are not paced; the
// chosen frame is written as PNG and the app exits.
//
// When progress cannot be saved (the data directory or settings file is unusable), the
// window says so for a few seconds: "Progress will not be saved: <reason>".
//
// SIGINT and SIGTERM end the run between frames: like closing the window, or, when
// --frames or a screenshot were not done yet, with 128 + the signal's number and no
// screenshot file.
class App {
public:
    App(const AppOptions& options, DataLocation data);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    // Runs until the player quits, --frames runs out, the screenshot is written or a stop
    // signal comes. Returns the exit code: 0; 1 with one line on standard error when there
    // is no display, no OpenGL 3.3 context, no renderer, or the screenshot cannot be
    // written; 128 + the signal for an interrupted screenshot or --frames run.
    int Run();

private:
    enum class Outcome { Continue, Quit };
    Outcome HandleEvents(WindowMetrics metrics);  // the window as the frame began
    void ToggleOverlay();
    // The overlay: the notice (while it shows) above the frame times (while F3 has them on).
    void RefreshOverlay(int widthPixels, int heightPixels);
    int WriteScreenshot(int widthPixels, int heightPixels);
    int Interrupted(int signal) const;  // the exit code

    AppOptions options_;
    DataLocation data_;
    OnScreenNotice notice_;  // outlives the engine, whose settings store reports to it
    bool overlayStale_ = false;
    // Declaration order is destruction order in reverse: the renderer goes while its
    // context still exists, the engine (whose haptics rumble the controllers) before the
    // controllers, everything before SDL quits.
    std::unique_ptr<SdlSession> sdl_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GameControllers> controllers_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<render::Renderer> renderer_;

    PointerTranslator pointers_;
    std::vector<engine::PointerInput> released_;
    FramePacer pacer_;
    FrameTimeStats stats_;
    bool overlayVisible_ = false;
    std::string overlay_;
    std::vector<std::uint8_t> pixels_;  // the screenshot's
};

}  // namespace app
