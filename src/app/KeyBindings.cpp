/*
 * Maps one SDL key event to an app action by the key's layout-dependent symbol, not its place on
 * the keyboard; it keeps no state and carries nothing out.
 */
#include "app/KeyBindings.h"

namespace app {

AppAction ActionForKey(const SDL_KeyboardEvent& key) {
    if (key.type != SDL_KEYDOWN || key.repeat != 0) return AppAction::None;
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
            return AppAction::ToggleOptions;
        case SDLK_m:
            return AppAction::ToggleMute;
        case SDLK_F11:
            return AppAction::ToggleFullscreen;
        case SDLK_F3:
            return AppAction::ToggleOverlay;
        default:
            return AppAction::None;
    }
}

}  // namespace app
