/*
 * Turns a vertex and a fragment source into one linked GLSL program and reports failures as text.
 * Build compiles each stage through Compile, links the pair and stores the id only once linking
 * has succeeded. Uniform lookups are meaningful only after that, and locations fetched before a
 * rebuild belong to the deleted program.
 */
#include "render/ShaderProgram.h"

#include <string>
#include <vector>

namespace render {
namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the terminating zero and is 0 when there is no log; the buffer then still
    // holds one zero byte, so the result is an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// A compiled shader, or 0 with `error` filled.
GLuint Compile(std::string_view program, GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    if (shader == 0) {
        error = "shader program '" + std::string(program) + "': glCreateShader failed";
        return 0;
    }
    // The null length array means the source must be zero-terminated.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log has to be read before the shader is deleted.
        error = "shader program '" + std::string(program) + "': the " +
                (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader does not compile: " + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    // An object that was never built makes no GL call here.
    if (program_ != 0) glDeleteProgram(program_);
}

bool ShaderProgram::Build(std::string_view name, const char* vertexSource,
                          const char* fragmentSource, std::string& error) {
    // The old program goes first, so a failed rebuild leaves Valid() false instead of keeping the
    // earlier program.
    if (program_ != 0) {
        glDeleteProgram(program_);
        program_ = 0;
    }
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0) return false;
    const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Linking is done with the shader objects whatever its outcome, so releasing them before the
    // status check covers both paths; a shader still attached would outlive its glDeleteShader.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "shader program '" + std::string(name) + "' does not link: " + ProgramLog(program);
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    return true;
}

GLint ShaderProgram::Uniform(const char* name) const {
    return program_ != 0 ? glGetUniformLocation(program_, name) : -1;
}

}  // namespace render
