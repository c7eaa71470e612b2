/*
 * Streams CPU-built triangles through one vertex array and one buffer. Create runs once, first,
 * and records the vertex layout; each Upload then refills the buffer. Draw reads from whichever
 * vertex array is bound, so Bind has to come before it.
 */
#include "render/StreamBuffer.h"

#include <cstddef>
#include <cstdint>

namespace render {
namespace {

const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

}  // namespace

StreamBuffer::~StreamBuffer() {
    if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
}

void StreamBuffer::Create() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr GLsizei stride = sizeof(StreamVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          Offset(offsetof(StreamVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(StreamVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(StreamVertex, color)));
    glBindVertexArray(0);
}

void StreamBuffer::Upload(std::span<const StreamVertex> vertices) {
    // An empty upload leaves the previous vertices in the buffer.
    if (vertices.empty()) return;
    const auto bytes = static_cast<GLsizeiptr>(vertices.size_bytes());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A 1000-byte upload that does not fit reserves 1500 bytes.
    if (bytes > capacityBytes_) {
        // Room for growth, so a frame that is a little larger does not reallocate again.
        capacityBytes_ = bytes + bytes / 2;
    }
    // Fresh storage on each upload lets draws still queued keep the old one. The buffer's name
    // stays the same, so the layout recorded by Create still holds.
    glBufferData(GL_ARRAY_BUFFER, capacityBytes_, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
}

void StreamBuffer::Draw(GLint first, GLsizei count) const {
    if (count <= 0) return;
    glDrawArrays(GL_TRIANGLES, first, count);
}

}  // namespace render
