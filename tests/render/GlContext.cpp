#include "render/GlContext.h"

#include <cstdlib>

namespace render::test {

GlContext::GlContext(int widthPixels, int heightPixels) {
    // Draw without a display; a value set by the caller (scripts/test sets the same) wins.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL video does not start: ") + SDL_GetError();
        return;
    }
    // Keep SDL video and the OpenGL driver loaded until the program ends (SDL would unload
    // the driver with the last window): what the driver keeps for itself then stays
    // reachable, and the leak checker reports only what this program loses.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error_ = std::string("no OpenGL library: ") + SDL_GetError();
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Single-sampled, so pixel checks see exact colours at shape edges.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    window_ =
        SDL_CreateWindow("seafinds render test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         widthPixels, heightPixels, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        error_ = std::string("no window: ") + SDL_GetError();
        return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return;
    }
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
}

GlContext::~GlContext() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

}  // namespace render::test
