#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Axis-aligned box in a mesh's own space (or, transformed, in the world's).
struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    // Corner `index` (0 to 7): bit 0 picks max.x, bit 1 max.y, bit 2 max.z.
    Vec3 Corner(int index) const {
        return {(index & 1) != 0 ? max.x : min.x, (index & 2) != 0 ? max.y : min.y,
                (index & 4) != 0 ? max.z : min.z};
    }
    // The axis-aligned box around this box moved by `transform`.
    Bounds Transformed(const Mat4& transform) const;
};

// A run of the index list drawn with one material.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// Triangle mesh: positions, normals, texture coordinates and colours per vertex,
// triangles as index triples (counter-clockwise seen from the front), and parts
// (sub-meshes), one per material. Meshes are shared between renderers and colliders
// through MeshPtr and never change once built.
struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;  // u right, v up; (0, 0) is the texture's bottom-left corner
    // Multiplied into the material's colour (the flat-shaded props' paint); empty reads
    // opaque white. The renderer keeps 8 bits per channel.
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;  // empty means one part holding every index
    Bounds bounds;

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    std::size_t PartCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    SubMesh Part(std::size_t index) const {
        if (subMeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
        return subMeshes[index];
    }

    // Recomputes `bounds` from the positions; an empty mesh gets a zero box at the
    // origin.
    void ComputeBounds();
    // Smooth normals: the area-weighted average of the front normals of the faces
    // around each vertex. A vertex on no face (or only on faces of zero area) gets
    // +y. Triangles with an index out of range are skipped.
    void ComputeNormals();

    // What is wrong with the mesh for drawing and ray casts, or nothing: per-vertex
    // arrays of different lengths (normals, uvs and colors may be empty), an index count that
    // is not a multiple of 3, an index past the vertices, or a part outside the index
    // list or not made of whole triangles. Content checks loaded or merged meshes with it.
    std::optional<std::string> FindProblem() const;
};

// The front normal (not normalised; its length is twice the area) of the triangle
// a, b, c. Front faces wind counter-clockwise seen from the front, so in the engine's
// left-handed axes the front normal is (c - a) x (b - a).
inline Vec3 FrontNormal(Vec3 a, Vec3 b, Vec3 c) {
    return glm::cross(c - a, b - a);
}

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine
