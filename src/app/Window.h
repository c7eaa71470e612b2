#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/PointerTranslator.h"
#include "app/options/GameOptions.h"

namespace app {

// A window size that fits in a usable area (the screen less its panels), keeping the
// requested aspect: the request itself when it fits, else scaled down to fit
// `fraction` of the area. Sizes in pixels; an unknown area (0 or less) leaves the
// request alone, and no side goes below 1.
std::pair<int, int> FitWindowSize(int width, int height, int usableWidth, int usableHeight,
                                  double fraction = 0.9);

// Whether an OpenGL renderer name (GL_RENDERER) is one that draws on the CPU.
bool IsSoftwareRenderer(std::string_view glRenderer);

// What the app asks of its window.
struct WindowRequest {
    int width = 720;  // window coordinates
    int height = 1280;
    bool fullscreen = false;  // full screen at the desktop's resolution
    bool vsync = true;        // false: swaps never wait (screenshots, fast runs)
    bool fitToScreen = true;  // shrink a window taller or wider than the screen
    bool sizeGiven = false;   // width and height were asked for: a remembered size yields
    // Where the window was last time (options.json): its size unless one is given, and its
    // place if that is still on a display (PlanWindow).
    std::optional<WindowGeometry> remembered;
};

// The game's window and its OpenGL 3.3 core context, current on the calling thread from
// Open until the window goes. Asks for 4x multisampling and falls back to none where the
// driver does not offer it, and on a software renderer, where it would halve the frame
// rate. Carries the game's icon. Needs SDL's video subsystem.
class Window {
public:
    // The window, or null with a one-line reason in `error`.
    static std::unique_ptr<Window> Open(const WindowRequest& request, std::string& error);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    WindowMetrics Metrics() const;
    bool Minimised() const;
    bool Fullscreen() const;
    // The size and place of the window as a plain window: now, when it is one, else as it
    // last was (before full screen, maximising or minimising), or none when it has never
    // been one. TrackGeometry notes it; the app calls it when the window moves or resizes.
    std::optional<WindowGeometry> Geometry();
    void TrackGeometry();
    // Desktop full screen, or back to the window's size before it (or its opening size).
    void ToggleFullscreen();
    void Swap();

    Uint32 Id() const { return SDL_GetWindowID(window_); }
    int Samples() const { return samples_; }            // multisampling samples, 0 for none
    int SwapInterval() const { return swapInterval_; }  // 1 when swaps wait for the display
    int RefreshRate() const;                            // Hz of the window's display, 0 unknown

private:
    Window(SDL_Window* window, SDL_GLContext context, int samples);

    SDL_Window* window_;
    SDL_GLContext context_;
    int samples_ = 0;
    int swapInterval_ = 0;
    int windowedWidth_ = 0;  // window coordinates, restored when leaving full screen
    int windowedHeight_ = 0;
    std::optional<WindowGeometry> geometry_;  // last seen as a plain window
};

// Gives the window the game's icon (DrawGameIcon at kWindowIconSize). False when SDL
// cannot make the picture; the window keeps the desktop's default icon then.
bool SetGameIcon(SDL_Window* window);

}  // namespace app
