#pragma once

#include <string>

namespace app {

// SDL for the windowed app: the video subsystem (which needs a display) and, when it can
// be had, the game-controller subsystem. Quits SDL when it goes; everything made with
// SDL must be gone by then.
//
// SDL falls back to its offscreen driver, which shows nothing, when it finds no display.
// For a window the player must see (`visibleDisplay`), that fallback counts as no
// display: unless SDL_VIDEODRIVER names a driver, only the drivers that show something
// are tried (Wayland only where it can be reached, so its library prints nothing).
// Otherwise (screenshots) the offscreen driver is tried after those. SDL's own SIGINT and
// SIGTERM handlers are left out: the app has its own.
class SdlSession {
public:
    explicit SdlSession(bool visibleDisplay);
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession();

    bool VideoReady() const { return video_; }
    const std::string& VideoError() const { return videoError_; }  // the reason, if not
    bool ControllersReady() const { return controllers_; }

private:
    bool video_ = false;
    bool controllers_ = false;
    std::string videoError_;
};

// The video drivers worth trying for a window the player sees, in SDL's order, from the
// drivers SDL was built with: every one but the invisible ones ("offscreen", "dummy")
// and "evdev" (input only), and "wayland" only when `waylandReachable`. Comma-separated,
// as SDL_VIDEODRIVER takes them; empty when none is left.
std::string VisibleVideoDrivers(const char* const* compiledIn, int count, bool waylandReachable);

}  // namespace app
