#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/SdlSession.h"
#include "app/Window.h"

namespace app {
namespace {

// Opens the real window with SDL's offscreen driver, which needs no display server.
TEST(WindowOffscreen, OpensTheAskedSizeWithAnOpenGl33CoreContext) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlSession sdl(false);
    if (!sdl.VideoReady()) GTEST_SKIP() << "SDL's offscreen video driver: " << sdl.VideoError();

    WindowRequest request;
    request.width = 300;
    request.height = 500;
    request.vsync = false;
    request.fitToScreen = false;
    std::string error;
    const auto window = Window::Open(request, error);
    if (!window) GTEST_SKIP() << "no OpenGL context can be made here: " << error;

    const WindowMetrics metrics = window->Metrics();
    EXPECT_EQ(metrics.windowWidth, 300);
    EXPECT_EQ(metrics.windowHeight, 500);
    EXPECT_EQ(metrics.drawableWidth, 300);
    EXPECT_EQ(metrics.drawableHeight, 500);
    EXPECT_FALSE(window->Minimised());
    EXPECT_EQ(window->SwapInterval(), 0);

    int major = 0;
    int minor = 0;
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    std::printf("multisampling samples: %d\n", window->Samples());
}

}  // namespace
}  // namespace app
