#pragma once

#include <epoxy/gl.h>

#include <span>

#include "render/StreamVertex.h"

namespace render {

// The vertex buffer that carries a frame's CPU-built geometry to the GPU: filled once per
// frame, then drawn by ranges as triangles. The buffer grows to the largest frame seen
// and is orphaned on every upload, so the GPU never waits for last frame's draws.
class StreamBuffer {
public:
    StreamBuffer() = default;
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;
    ~StreamBuffer();

    // Makes the vertex array and buffer (current context needed).
    void Create();
    // Replaces the buffer's contents with `vertices`.
    void Upload(std::span<const StreamVertex> vertices);
    // Draws `count` vertices from `first` as triangles (the program is already bound).
    void Draw(GLint first, GLsizei count) const;
    void Bind() const { glBindVertexArray(vao_); }

private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLsizeiptr capacityBytes_ = 0;
};

}  // namespace render
