#pragma once

#include <string_view>

namespace engine {
class Log;
}

namespace render {

// Reports every pending OpenGL error to `log` as one line naming `where` (the pass that
// was running), in debug builds; release builds skip the query, which would stall the
// pipeline. Returns whether an error was pending (always false in release builds).
bool CheckGlErrors(engine::Log& log, std::string_view where);

// The name of an OpenGL error code ("GL_INVALID_ENUM", ...).
const char* GlErrorName(unsigned int error);

}  // namespace render
