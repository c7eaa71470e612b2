#include "app/SdlSession.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace app {
namespace {

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// libwayland finds the compositor through WAYLAND_DISPLAY, either an absolute socket
// path or a name in XDG_RUNTIME_DIR (which it complains about on standard error when it
// is missing).
bool WaylandReachable() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display != nullptr && display[0] == '/') return true;
    return Set("XDG_RUNTIME_DIR");
}

}  // namespace

std::string VisibleVideoDrivers(const char* const* compiledIn, int count, bool waylandReachable) {
    std::string drivers;
    for (int i = 0; i < count; ++i) {
        const std::string_view name = compiledIn[i];
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !waylandReachable) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    return drivers;
}

SdlSession::SdlSession(bool visibleDisplay) {
    // A click on an unfocused window is already a touch of the finger.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The app handles SIGINT and SIGTERM itself (StopSignals).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    std::string tried;
    if (!Set("SDL_VIDEODRIVER")) {
        std::vector<const char*> compiledIn;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            compiledIn.push_back(SDL_GetVideoDriver(i));
        }
        tried = VisibleVideoDrivers(compiledIn.data(), static_cast<int>(compiledIn.size()),
                                    WaylandReachable());
        // Pictures need no one to see them: without a display SDL's offscreen driver draws.
        if (!visibleDisplay) tried += tried.empty() ? "offscreen" : ",offscreen";
        if (tried.empty()) {
            videoError_ = "this SDL has no video driver that shows a window";
            return;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, tried.c_str());
    }
    video_ = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (!video_) {
        videoError_ = tried.empty() ? std::string(SDL_GetError())
                                    : "none found; tried SDL's " + tried + " video drivers";
        return;
    }
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlSession::~SdlSession() {
    SDL_Quit();
}

}  // namespace app
