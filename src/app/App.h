#pragma once

#include <memory>
#include <vector>

#include "app/AppOptions.h"
#include "app/FramePacer.h"
#include "app/FrameTimeStats.h"
#include "app/GameControllers.h"
#include "app/PointerTranslator.h"
#include "app/SdlSession.h"
#include "app/Window.h"
#include "app/inspector/TuningSession.h"
#include "engine/input/PointerInput.h"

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

// The game in a window: opens it, then runs one engine step per displayed frame at the
// frame rate the game asks for (60 when it asks for none) and draws each frame after
// the step. Mouse and touch are the finger; Escape quits, F11 toggles full screen, F3
// the frame-time overlay. The engine's screen is the window's drawable size, 0 x 0
// while minimised (the engine steps on, nothing is drawn).
//
// With --screenshot the clock steps 1/60 s per frame and frames are not paced; the
// chosen frame is written as PNG and the app exits.
class App {
public:
    explicit App(const AppOptions& options);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    // Runs until the player quits, --frames runs out or the screenshot is written.
    // Returns the exit code: 0, or 1 with one line on standard error when there is no
    // display, no OpenGL 3.3 context, no renderer, or the screenshot cannot be written.
    int Run();

private:
    enum class Outcome { Continue, Quit };
    Outcome HandleEvents(WindowMetrics metrics);  // the window as the frame began
    void ToggleOverlay();
    int WriteScreenshot(int widthPixels, int heightPixels);

    AppOptions options_;
    // Before the engine, whose scene builder applies it; --tuning FILE, if any.
    inspector::TuningSession tuning_;
    // Declaration order is destruction order in reverse: the renderer goes while its
    // context still exists, the engine (whose haptics rumble the controllers) before the
    // controllers, everything before SDL quits.
    std::unique_ptr<SdlSession> sdl_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GameControllers> controllers_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<render::Renderer> renderer_;
    // After the renderer: it too goes while its OpenGL context still exists.
    std::unique_ptr<inspector::InspectorHook> inspector_;

    PointerTranslator pointers_;
    std::vector<engine::PointerInput> released_;
    FramePacer pacer_;
    FrameTimeStats stats_;
    bool overlayVisible_ = false;
    std::vector<std::uint8_t> pixels_;  // the screenshot's
};

}  // namespace app
