#include "app/SdlSession.h"

#include <SDL.h>

namespace app {

SdlSession::SdlSession() {
    // A click on an unfocused window is already a touch of the finger.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    video_ = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (!video_) {
        videoError_ = SDL_GetError();
        return;
    }
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlSession::~SdlSession() {
    SDL_Quit();
}

}  // namespace app
