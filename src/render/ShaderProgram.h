#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace render {

// One linked GLSL program. Vertex attributes use explicit locations in the sources;
// uniforms are looked up once after linking by the pass that owns the program. Needs the
// current OpenGL context for every call, destruction included.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    // Compiles and links; on failure returns false with `error` naming the program, the
    // stage and the driver's log, and leaves no program behind.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
               std::string& error);

    bool Valid() const { return program_ != 0; }
    GLuint Id() const { return program_; }
    void Use() const { glUseProgram(program_); }
    // -1 for a uniform the program does not have (or optimised away); setting -1 is a
    // no-op in OpenGL.
    GLint Uniform(const char* name) const;

private:
    GLuint program_ = 0;
};

}  // namespace render
