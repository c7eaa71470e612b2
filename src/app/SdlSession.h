#pragma once

#include <string>

namespace app {

// SDL for the windowed app: the video subsystem (which needs a display) and, when it can
// be had, the game-controller subsystem. Quits SDL when it goes; everything made with
// SDL must be gone by then.
class SdlSession {
public:
    SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession();

    bool VideoReady() const { return video_; }
    const std::string& VideoError() const { return videoError_; }  // SDL's reason, if not
    bool ControllersReady() const { return controllers_; }

private:
    bool video_ = false;
    bool controllers_ = false;
    std::string videoError_;
};

}  // namespace app
