/*
 * Computes a mesh's box and smooth normals and checks that its arrays fit together. ComputeBounds
 * and ComputeNormals overwrite what the mesh held and have to run again after the positions
 * change. FindProblem changes nothing and returns a message for the first fault it meets.
 */
#include "engine/graphics/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

Bounds Bounds::Transformed(const Mat4& transform) const {
    // The centre moves as a point; each half-axis reaches along every world axis by the
    // size of its share of it.
    const Vec3 centre = Vec3(transform * Vec4(Center(), 1.0f));
    const Vec3 half = 0.5f * Size();
    Vec3 reach{0.0f};
    // Column `axis` is where that box axis points after the transform; abs stops negative parts
    // from shrinking the box. A quarter turn about y takes half sizes (1, 2, 3) to (3, 2, 1).
    for (int axis = 0; axis < 3; ++axis) reach += glm::abs(Vec3(transform[axis])) * half[axis];
    return {centre - reach, centre + reach};
}

void Mesh::ComputeBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: x from 5 to 8 gives a minimum
    // of 5, not 0.
    Vec3 lo = positions.front();
    Vec3 hi = positions.front();
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds = {lo, hi};
}

void Mesh::ComputeNormals() {
    const std::size_t vertexCount = positions.size();
    normals.assign(vertexCount, Vec3(0.0f));
    // Adding to t rather than subtracting from the unsigned size keeps an empty list from wrapping
    // round, and leaves out an incomplete last triangle.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t i0 = indices[t];
        const std::uint32_t i1 = indices[t + 1];
        const std::uint32_t i2 = indices[t + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
        // Unnormalised: its length weights the face by its area.
        const Vec3 n = FrontNormal(positions[i0], positions[i1], positions[i2]);
        normals[i0] += n;
        normals[i1] += n;
        normals[i2] += n;
    }
    for (Vec3& n : normals) {
        const float length = glm::length(n);
        // The threshold avoids dividing by a near-zero sum; isfinite catches sums that overflowed
        // or hold NaN.
        n = length > 1e-20f && std::isfinite(length) ? n / length : Vec3(0, 1, 0);
    }
}

std::optional<std::string> Mesh::FindProblem() const {
    const std::size_t vertexCount = positions.size();
    if (!normals.empty() && normals.size() != vertexCount) {
        return "mesh '" + name + "': " + std::to_string(normals.size()) + " normals for " +
               std::to_string(vertexCount) + " vertices";
    }
    if (!uvs.empty() && uvs.size() != vertexCount) {
        return "mesh '" + name + "': " + std::to_string(uvs.size()) + " uvs for " +
               std::to_string(vertexCount) + " vertices";
    }
    if (!colors.empty() && colors.size() != vertexCount) {
        return "mesh '" + name + "': " + std::to_string(colors.size()) + " colors for " +
               std::to_string(vertexCount) + " vertices";
    }
    if (indices.size() % 3 != 0) {
        return "mesh '" + name + "': " + std::to_string(indices.size()) +
               " indices is not a whole number of triangles";
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= vertexCount) {
            return "mesh '" + name + "': index " + std::to_string(i) + " is " +
                   std::to_string(indices[i]) + ", past the " + std::to_string(vertexCount) +
                   " vertices";
        }
    }
    for (std::size_t p = 0; p < subMeshes.size(); ++p) {
        const SubMesh& part = subMeshes[p];
        // Summed in 64 bits, because 4294967292 + 6 would wrap to 2 in 32 bits and pass as inside
        // the list.
        const std::uint64_t end = std::uint64_t{part.firstIndex} + part.indexCount;
        if (end > indices.size() || part.firstIndex % 3 != 0 || part.indexCount % 3 != 0) {
            return "mesh '" + name + "': part " + std::to_string(p) + " (first index " +
                   std::to_string(part.firstIndex) + ", " + std::to_string(part.indexCount) +
                   " indices) is not whole triangles inside the " + std::to_string(indices.size()) +
                   " indices";
        }
    }
    return std::nullopt;
}

}  // namespace engine
