/*
 * Drains pending OpenGL errors into the log in debug builds and turns their codes into names.
 */
#include "render/GlCheck.h"

#include <epoxy/gl.h>

#include <string>

#include "engine/services/Log.h"

namespace render {

// Returns string literals, so the caller neither frees nor copies the result, and an unlisted code
// still gets a text rather than null.
const char* GlErrorName(unsigned int error) {
    switch (error) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default:
            return "an unknown OpenGL error";
    }
}

bool CheckGlErrors([[maybe_unused]] engine::Log& log, [[maybe_unused]] std::string_view where) {
#ifdef NDEBUG
    return false;
#else
    bool any = false;
    // A lost context can report errors forever; a handful is enough to see what failed.
    for (int i = 0; i < 8; ++i) {
        // Each call returns one recorded error and clears it, so several can be waiting and the
        // loop runs until none is left.
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        any = true;
        log.Error("renderer: " + std::string(GlErrorName(error)) + " in " + std::string(where));
    }
    return any;
#endif
}

}  // namespace render
