#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/graphics/Mesh.h"

namespace engine {
class Log;
}

namespace render {

// What each instance of a mesh draw gives the mesh shader: attributes 3 to 6 the model
// matrix's columns, 7 to 9 the normal matrix's.
struct InstanceData {
    engine::Mat4 model{1.0f};
    glm::mat3 normal{1.0f};
};

// A mesh on the GPU: one vertex array with interleaved position, normal, texture
// coordinate (locations 0, 1, 2) and 8-bit colour (location 10, white where the mesh has
// no colours) and its 32-bit index buffer. Attributes 3 to 9 are enabled as per-instance
// arrays (divisor 1) of InstanceData, read from the cache's instance buffer from its
// start: a draw picks its instances by a base instance, with no attribute set per draw
// (where the driver lacks base instances, the scene pass points them before each draw).
struct GpuMesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    bool drawable = false;  // false: the mesh is empty or broken and draws nothing
    // Every triangle's three vertex normals are equal: a directional light's Lambert term
    // is the same over each triangle, and a plain surface is lit per vertex.
    bool flat = false;
    GLuint instanceBuffer = 0;  // the buffer attributes 3 to 9 read from its start (0: none)
};

// The GPU copies of the meshes the renderer has drawn, keyed by the shared mesh. A mesh is
// uploaded the first time it is drawn and never again (meshes are immutable); a mesh
// that has a problem (Mesh::FindProblem) is reported once, naming it, and not drawn. An
// entry whose mesh has gone is released by Sweep. Current context needed for every call.
class MeshCache {
public:
    static constexpr GLuint kFirstInstanceAttribute = 3;
    static constexpr GLuint kInstanceAttributes = 7;  // four model columns, three normal
    static constexpr GLuint kColorAttribute = 10;

    MeshCache() = default;
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;
    ~MeshCache();

    // The GPU mesh of `mesh`, uploaded now if it has not been seen; nullptr for a null
    // mesh or one that cannot be drawn. Allocates only when a mesh is first seen.
    const GpuMesh* Get(const engine::MeshPtr& mesh, engine::Log& log);
    // Releases the GPU copies of meshes that no longer exist.
    void Sweep();
    // The buffer of InstanceData that the meshes uploaded from now on read their
    // instances from, instance 0 at its start.
    void SetInstanceBuffer(GLuint buffer) { instanceBuffer_ = buffer; }

    std::uint64_t UploadCount() const { return uploads_; }
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const engine::Mesh> owner;  // identifies the mesh; never locked
        GpuMesh gpu;
    };
    void Upload(const engine::Mesh& mesh, Entry& entry, engine::Log& log);
    static void Release(GpuMesh& gpu);

    std::unordered_map<const engine::Mesh*, Entry> entries_;
    std::uint64_t uploads_ = 0;
    GLuint instanceBuffer_ = 0;
};

}  // namespace render
