/*
 * Feeds hand-made SDL keyboard events to ActionForKey and checks the action each one gives. In
 * this table an action comes from a first key down; a release, a repeat or a key without a binding
 * gives None.
 */
#include "app/KeyBindings.h"

#include <gtest/gtest.h>

namespace app {
namespace {

SDL_KeyboardEvent Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_KeyboardEvent key{};
    key.type = type;
    key.repeat = repeat;
    key.keysym.sym = sym;
    return key;
}

TEST(KeyBindings, EscapeOpensTheOptionsMMutesF11AndF3TogglePressesOnly) {
    struct Case {
        SDL_KeyboardEvent key;
        AppAction action;
    };
    const Case cases[] = {
        {Key(SDL_KEYDOWN, SDLK_ESCAPE), AppAction::ToggleOptions},
        {Key(SDL_KEYDOWN, SDLK_m), AppAction::ToggleMute},
        {Key(SDL_KEYDOWN, SDLK_m, 1), AppAction::None},  // a held M must not flutter the sound
        {Key(SDL_KEYDOWN, SDLK_F11), AppAction::ToggleFullscreen},
        {Key(SDL_KEYDOWN, SDLK_F3), AppAction::ToggleOverlay},
        {Key(SDL_KEYUP, SDLK_ESCAPE), AppAction::None},
        {Key(SDL_KEYUP, SDLK_F11), AppAction::None},
        {Key(SDL_KEYDOWN, SDLK_F11, 1), AppAction::None},  // held: auto-repeat
        {Key(SDL_KEYDOWN, SDLK_F3, 1), AppAction::None},
        {Key(SDL_KEYDOWN, SDLK_SPACE), AppAction::None},
        {Key(SDL_KEYDOWN, SDLK_F4), AppAction::None},
    };
    for (const Case& c : cases) {
        // The key's name goes into the failure text because the rows have no label of their own;
        // it does not tell a press from a release.
        EXPECT_EQ(ActionForKey(c.key), c.action) << SDL_GetKeyName(c.key.keysym.sym);
    }
}

}  // namespace
}  // namespace app
