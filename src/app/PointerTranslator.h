#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/PointerInput.h"

namespace app {

// The window's size in SDL window coordinates (what mouse events use) and its drawable
// size in pixels (what the engine and the renderer use). They differ on high-DPI screens.
struct WindowMetrics {
    int windowWidth = 0;
    int windowHeight = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
};

// A mouse position in window coordinates (origin upper-left, y down; whole numbers naming
// a window pixel) as engine screen pixels (origin lower-left, y up): the centre of that
// pixel, scaled to the drawable.
engine::Vec2 WindowToScreen(int x, int y, const WindowMetrics& metrics);

// A touch position as fractions of the window (0 to 1, origin upper-left) as engine
// screen pixels; positions outside the window are clamped to its edge.
engine::Vec2 TouchToScreen(float x, float y, const WindowMetrics& metrics);

// Turns SDL mouse and touch events into the engine's pointer reports. The left mouse
// button and each touch are the finger: the mouse reports as pointer -1, a touch as its
// finger id (never negative). Other buttons, the wheel and the mouse events SDL makes up
// from touches are dropped. An up with no matching down (pressed outside the window) is
// dropped. Only direct touch devices should be fed in: the app drops touch-pad fingers,
// whose pointer already moves the mouse.
class PointerTranslator {
public:
    PointerTranslator();

    // The report for one event, or none when the event is not the finger's.
    std::optional<engine::PointerInput> Translate(const SDL_Event& event,
                                                  const WindowMetrics& metrics);

    // Appends an up, at its last position, for every pointer still down, and forgets them:
    // for a window that lost focus, whose ups would never arrive.
    void ReleaseAll(std::vector<engine::PointerInput>& out);

    bool AnyDown() const { return mouseDown_ || !fingersDown_.empty(); }

private:
    struct Finger {
        int pointerId;
        engine::Vec2 position;
    };
    Finger* FindFinger(int pointerId);

    bool mouseDown_ = false;
    engine::Vec2 mousePosition_{0.0f};
    std::vector<Finger> fingersDown_;
};

}  // namespace app
