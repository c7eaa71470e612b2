/*
 * Keeps one GPU copy of each mesh and finds it by the mesh's address. Get uploads when the address
 * is new or now belongs to another mesh, and returns nullptr where the upload left nothing to
 * draw. Upload builds the buffers and records their layout in a vertex array, along with the
 * instance buffer known at that moment, so SetInstanceBuffer has to come before the Get calls that
 * should use it. Sweep and the destructor free entries through Release.
 */
#include "render/MeshCache.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/Log.h"

namespace render {
namespace {

struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    engine::Vec2 uv;
    std::uint8_t color[4];  // read as 0 to 1
};

// Clamping first keeps a channel outside 0 to 1 from wrapping in the cast; 0.5 becomes 127.5 and
// rounds to 128.
std::uint8_t Byte(float channel) {
    return static_cast<std::uint8_t>(std::lround(engine::Clamp01(channel) * 255.0f));
}

// With a buffer bound, glVertexAttribPointer reads its pointer argument as a byte offset into it.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

// Whether `entry` still names the mesh `mesh` points at: the same control block, alive.
// Holding the weak pointer keeps the control block, so its address cannot be reused by
// another mesh while the entry exists.
bool SameOwner(const std::weak_ptr<const engine::Mesh>& owner, const engine::MeshPtr& mesh) {
    return !owner.expired() && !owner.owner_before(mesh) && !mesh.owner_before(owner);
}

// Whether each triangle's three vertex normals are exactly equal.
bool FlatTriangles(const engine::Mesh& mesh) {
    const std::vector<std::uint32_t>& indices = mesh.indices;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const engine::Vec3& a = mesh.normals[indices[i]];
        if (mesh.normals[indices[i + 1]] != a || mesh.normals[indices[i + 2]] != a) return false;
    }
    return true;
}

}  // namespace

MeshCache::~MeshCache() {
    for (auto& [mesh, entry] : entries_) Release(entry.gpu);
}

const GpuMesh* MeshCache::Get(const engine::MeshPtr& mesh, engine::Log& log) {
    if (!mesh) return nullptr;
    auto found = entries_.find(mesh.get());
    if (found == entries_.end()) {
        found = entries_.emplace(mesh.get(), Entry{}).first;
        found->second.owner = mesh;
        // The entry stays even if nothing drawable comes of it, so a broken mesh is logged once
        // and not tried again on each draw.
        Upload(*mesh, found->second, log);
    } else if (!SameOwner(found->second.owner, mesh)) {
        // The address of a mesh that has gone, now holding a new one.
        found->second.owner = mesh;
        Upload(*mesh, found->second, log);
    }
    // Inserting into an unordered_map does not move its elements, so the pointer holds until Sweep
    // erases the entry; a new upload changes it in place.
    return found->second.gpu.drawable ? &found->second.gpu : nullptr;
}

void MeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            // GpuMesh frees nothing by itself, so erasing without this would leak its GL objects.
            Release(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::Release(GpuMesh& gpu) {
    if (gpu.vao != 0) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vertexBuffer != 0) glDeleteBuffers(1, &gpu.vertexBuffer);
    if (gpu.indexBuffer != 0) glDeleteBuffers(1, &gpu.indexBuffer);
    gpu = GpuMesh{};
}

void MeshCache::Upload(const engine::Mesh& mesh, Entry& entry, engine::Log& log) {
    // An entry taken over by a new mesh still owns the old one's objects, and the early returns
    // below must leave it undrawable.
    Release(entry.gpu);
    if (const auto problem = mesh.FindProblem()) {
        log.Error("renderer: mesh '" + mesh.name + "' is not drawn: " + *problem);
        return;
    }
    if (mesh.indices.empty() || mesh.positions.empty()) return;

    // Meshes without normals get smooth ones; without texture coordinates, (0, 0).
    engine::Mesh withNormals;
    const engine::Mesh* source = &mesh;
    if (mesh.normals.empty()) {
        // The shared mesh is const, so the normals are computed on a copy that lives until the end
        // of the upload.
        withNormals = mesh;
        withNormals.ComputeNormals();
        source = &withNormals;
    }
    std::vector<MeshVertex> vertices(source->positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = source->positions[i];
        vertices[i].normal = source->normals[i];
        vertices[i].uv = source->uvs.empty() ? engine::Vec2(0.0f) : source->uvs[i];
        const engine::Color c = source->colors.empty() ? engine::Color::White() : source->colors[i];
        vertices[i].color[0] = Byte(c.r);
        vertices[i].color[1] = Byte(c.g);
        vertices[i].color[2] = Byte(c.b);
        vertices[i].color[3] = Byte(c.a);
    }

    GpuMesh& gpu = entry.gpu;
    gpu.flat = FlatTriangles(*source);
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    // Bound first, because the calls below record the attribute layout and the index buffer in the
    // vertex array.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(kColorAttribute);
    glVertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          Offset(offsetof(MeshVertex, color)));
    for (GLuint i = 0; i < kInstanceAttributes; ++i) {
        glEnableVertexAttribArray(kFirstInstanceAttribute + i);
        glVertexAttribDivisor(kFirstInstanceAttribute + i, 1);
    }
    if (instanceBuffer_ != 0) {
        // The attributes set above keep the vertex buffer that was bound at their call, so
        // rebinding here affects only those that follow.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        constexpr GLsizei instanceStride = sizeof(InstanceData);
        for (GLuint i = 0; i < 4; ++i) {
            // A matrix takes one attribute per column: the model's four sit 16 bytes apart, at
            // offsets 0, 16, 32 and 48.
            glVertexAttribPointer(kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE,
                                  instanceStride, Offset(offsetof(InstanceData, model) + 16 * i));
        }
        for (GLuint i = 0; i < 3; ++i) {
            glVertexAttribPointer(kFirstInstanceAttribute + 4 + i, 3, GL_FLOAT, GL_FALSE,
                                  instanceStride, Offset(offsetof(InstanceData, normal) + 12 * i));
        }
        gpu.instanceBuffer = instanceBuffer_;
    }
    // Unbound so that a later index buffer binding does not end up in this vertex array.
    glBindVertexArray(0);
    gpu.drawable = true;
    ++uploads_;
}

}  // namespace render
