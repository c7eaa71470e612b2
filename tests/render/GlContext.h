#pragma once

#include <SDL.h>

#include <string>

namespace render::test {

// A hidden SDL window with a current OpenGL 3.3 core context, drawn by SDL's offscreen
// video driver (no display needed). Made per test; Ready() is false, with Error() saying
// why, when no context can be made at all.
class GlContext {
public:
    GlContext(int widthPixels, int heightPixels);
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext();

    bool Ready() const { return context_ != nullptr; }
    const std::string& Error() const { return error_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace render::test

// Skips the test with the reason when the fixture's context could not be made.
#define SEAFINDS_REQUIRE_GL(context)                                                        \
    do {                                                                                    \
        if (!(context).Ready()) GTEST_SKIP() << "no OpenGL context: " << (context).Error(); \
    } while (false)
