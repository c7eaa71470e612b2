/*
 * Opens a real window without a display and checks its size, swap interval and OpenGL context,
 * then whether multisampling is off under a software renderer. Where the driver or the context is
 * unavailable the test skips instead of failing. A second test checks the renderer name matching
 * on fixed strings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/SdlSession.h"
#include "app/Window.h"

namespace app {
namespace {

// Opens the real window with SDL's offscreen driver, which needs no display server.
TEST(WindowOffscreen, OpensTheAskedSizeWithAnOpenGl33CoreContext) {
    // Must be set before the session starts, because SDL reads the variable when its video part is
    // initialised.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlSession sdl(false);
    if (!sdl.VideoReady()) GTEST_SKIP() << "SDL's offscreen video driver: " << sdl.VideoError();

    WindowRequest request;
    request.width = 300;
    request.height = 500;
    request.vsync = false;
    // Otherwise a small screen could shrink the 300 by 500 asked for, and the exact sizes below
    // would not hold.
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
    // Version 3.3 becomes 33 and 4.1 becomes 41, so newer contexts pass too.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    // The machines that run these tests draw with Mesa's software renderer, where
    // multisampling would halve the frame rate: the window goes without it there.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    ASSERT_NE(getString, nullptr);
    const auto* renderer = reinterpret_cast<const char*>(getString(0x1F01));  // GL_RENDERER
    ASSERT_NE(renderer, nullptr);
    if (IsSoftwareRenderer(renderer)) {
        EXPECT_EQ(window->Samples(), 0) << renderer;
    }
}

TEST(Window, SoftwareRenderersAreToldByTheirName) {
    // The fourth name below also contains LLVM but belongs to a hardware driver, so that word
    // alone must not decide.
    EXPECT_TRUE(IsSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(IsSoftwareRenderer("softpipe"));
    EXPECT_FALSE(IsSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(IsSoftwareRenderer("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"));
    EXPECT_FALSE(IsSoftwareRenderer(""));
}

}  // namespace
}  // namespace app
