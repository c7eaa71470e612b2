#pragma once

#include <SDL.h>

#include <memory>

#include "app/overlay/GameStepper.h"

namespace engine {
class Engine;
}

namespace app::inspector {

class TuningSession;

// What the windowed app sees of the live inspector: three calls a frame, each a branch
// and nothing more while the inspector is closed and the game runs. Off at start unless
// asked; F1 opens and closes it. It is the game's clock under the pause overlay: the
// overlay's pause holds the game before the inspector is asked (GameStepper), and the
// inspector's own pause holds it whatever the overlay does.
class InspectorHook : public GameClock {
public:
    // Every SDL event, before the game sees it. True when the inspector keeps it: F1, and
    // while open the pointer and keys over its windows (a press the game saw begin still
    // goes to the game until it ends).
    virtual bool HandleEvent(const SDL_Event& event) = 0;
    // Steps the engine for one displayed frame of `frameSeconds`, or holds it while the
    // inspector's pause is on (a single step asked for runs then); true when it stepped.
    bool StepGame(engine::Engine& engine, float frameSeconds) override = 0;
    // True while the inspector's window is open: the app draws every frame then, even while
    // the game is held.
    virtual bool Showing() const = 0;
    // Draws over the frame the renderer has just drawn, before the swap (and before a
    // screenshot is read). `renderSeconds`: what the renderer took this frame.
    virtual void Draw(engine::Engine& engine, int drawableWidth, int drawableHeight,
                      double renderSeconds) = 0;
};

// The inspector for the window whose OpenGL context is current, or nullptr in a build
// configured without it (SEAFINDS_INSPECTOR=OFF). `tuning` must outlive it.
std::unique_ptr<InspectorHook> MakeInspector(TuningSession& tuning, bool openAtStart);

}  // namespace app::inspector
