#pragma once

#include <SDL.h>

namespace app {

// What a key does in the window: Escape quits, F11 toggles full screen, F3 toggles the
// frame-time overlay. Only presses count, and a held key's auto-repeats do nothing (a
// held F11 must not flicker the window in and out of full screen).
enum class AppAction { None, Quit, ToggleFullscreen, ToggleOverlay };

AppAction ActionForKey(const SDL_KeyboardEvent& key);

}  // namespace app
