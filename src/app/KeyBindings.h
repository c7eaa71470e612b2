#pragma once

#include <SDL.h>

namespace app {

// What a key does in the window: Escape opens the options panel (and pauses), or closes
// it again; M turns the sound off and on; F11 toggles full screen; F3 the frame-time
// overlay. Only presses count, and a held key's auto-repeats do nothing (a held F11 must
// not flicker the window in and out of full screen). Quitting is the panel's Quit button
// or the window's close button.
enum class AppAction { None, ToggleOptions, ToggleMute, ToggleFullscreen, ToggleOverlay };

AppAction ActionForKey(const SDL_KeyboardEvent& key);

}  // namespace app
