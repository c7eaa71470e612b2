/*
 * Gathers primitive meshes, each with a matrix and a colour, into a list and merges that list into
 * one mesh on request. The shape methods make or reuse a mesh, work out its placement with Pose or
 * a matrix of their own, and hand both to Add, so parts_ is the only state. They return the
 * collection itself, which lets calls be chained. The build methods read the list without changing
 * it: two of them merge and then flat-shade, the third stops after the merge.
 */
#include "content/art/PropMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace content::art {

using engine::Color;
using engine::Mat4;
using engine::MeshBuilder;
using engine::Vec3;

// Scale acts first, then rotation, then translation, so a stretch follows the shape's own axes and
// the position is never scaled or turned.
Mat4 Pose(Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
    Mat4 m = glm::translate(Mat4(1.0f), position);
    m *= glm::mat4_cast(engine::EulerToQuat(eulerDegrees));
    return glm::scale(m, scale);
}

PropMesh& PropMesh::Add(engine::MeshPtr mesh, const Mat4& transform, Color color) {
    parts_.push_back({std::move(mesh), transform, color});
    return *this;
}

PropMesh& PropMesh::Add(const PropMesh& other, const Mat4& transform) {
    for (const engine::MeshInstance& part : other.parts_) {
        // The outer matrix goes on the left, so a part is first placed within its own collection
        // and then moved with it. The mesh is shared through its pointer, not duplicated.
        parts_.push_back({part.mesh, transform * part.transform, part.color});
    }
    return *this;
}

PropMesh& PropMesh::Box(Vec3 centre, Vec3 size, Color color, Vec3 eulerDegrees) {
    return Add(MeshBuilder::Box(size), Pose(centre, eulerDegrees), color);
}

PropMesh& PropMesh::Cylinder(Vec3 centre, float radius, float height, int segments, Color color,
                             Vec3 eulerDegrees) {
    return Add(MeshBuilder::Cylinder(radius, height, segments), Pose(centre, eulerDegrees), color);
}

// Builds an upright cylinder as long as the distance from a to b, turns it and centres it on the
// midpoint. Coinciding ends add nothing, which also keeps the division by length below valid. A
// rod pointing straight down works too, since glm's two-vector quaternion handles opposite
// directions.
PropMesh& PropMesh::Rod(Vec3 a, Vec3 b, float radius, int segments, Color color) {
    const Vec3 along = b - a;
    const float length = glm::length(along);
    if (length <= 0.0f) return *this;
    // The cylinder's y axis turned onto the rod's direction.
    const engine::Quat turn(Vec3(0.0f, 1.0f, 0.0f), along / length);
    const Mat4 m = glm::translate(Mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(turn);
    return Add(MeshBuilder::Cylinder(radius, length, segments), m, color);
}

PropMesh& PropMesh::Cone(Vec3 centre, float radius, float height, int segments, Color color,
                         Vec3 eulerDegrees) {
    return Add(MeshBuilder::Cone(radius, height, segments), Pose(centre, eulerDegrees), color);
}

PropMesh& PropMesh::Sphere(Vec3 centre, float radius, int segments, int rings, Color color,
                           Vec3 scale, Vec3 eulerDegrees) {
    return Add(MeshBuilder::Sphere(radius, segments, rings), Pose(centre, eulerDegrees, scale),
               color);
}

PropMesh& PropMesh::Torus(Vec3 centre, float majorRadius, float minorRadius, int segments,
                          int sides, Color color, Vec3 eulerDegrees) {
    return Add(MeshBuilder::Torus(majorRadius, minorRadius, segments, sides),
               Pose(centre, eulerDegrees), color);
}

PropMesh& PropMesh::Lathe(Vec3 base, std::span<const engine::Vec2> profile, int segments,
                          Color color, Vec3 eulerDegrees) {
    return Add(MeshBuilder::Lathe(profile, segments), Pose(base, eulerDegrees), color);
}

PropMesh& PropMesh::Arc(Vec3 centre, float radius, float fromDegrees, float toDegrees, int pieces,
                        float thickness, float depth, Color color, Vec3 eulerDegrees) {
    if (pieces < 1) pieces = 1;
    const Mat4 frame = Pose(centre, eulerDegrees);
    // The sign is kept, so an arc may run backwards; only the chord length below needs the
    // absolute value. From 200 to 340 degrees in 4 pieces the step is 35 and the first piece sits
    // at 217.5. With radius 0.09 and thickness 0.03 the chord is about 0.054 and the box about
    // 0.065 long.
    const float step = (toDegrees - fromDegrees) / static_cast<float>(pieces);
    // Each piece is a chord of the arc, a little longer than the chord so the joints close.
    const float chord = 2.0f * radius * std::sin(glm::radians(std::abs(step)) * 0.5f);
    const auto piece = MeshBuilder::Box(Vec3(chord + thickness * 0.35f, thickness, depth));
    for (int i = 0; i < pieces; ++i) {
        const float mid = fromDegrees + step * (static_cast<float>(i) + 0.5f);
        const float a = glm::radians(mid);
        const Vec3 at{radius * std::cos(a), radius * std::sin(a), 0.0f};
        // The box's x axis along the arc's tangent: a turn about z of mid + 90 degrees.
        Add(piece, frame * Pose(at, {0.0f, 0.0f, mid + 90.0f}), color);
    }
    return *this;
}

PropMesh& PropMesh::Wedge(Vec3 centre, Vec3 size, Color color, Vec3 eulerDegrees) {
    // Built once on first use and shared by every wedge; the size goes into the matrix instead of
    // the mesh.
    static const engine::MeshPtr unit = [] {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->name = "Wedge";
        // A base from -0.5 to 0.5 in x and z at y = 0, the ridge at y = 1 above z = 0.
        mesh->positions = {{-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f},
                           {-0.5f, 0.0f, 0.5f},  {-0.5f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}};
        const std::uint32_t faces[][3] = {{0, 1, 2}, {0, 2, 3}, {0, 4, 5}, {0, 5, 1},
                                          {3, 2, 5}, {3, 5, 4}, {0, 3, 4}, {1, 5, 2}};
        // A point within the prism. The order of indices in the table above therefore does not
        // matter: a face whose normal points towards this point has its last two corners swapped.
        const Vec3 inside{0.0f, 0.3f, 0.0f};
        for (const auto& f : faces) {
            const Vec3 a = mesh->positions[f[0]];
            const Vec3 b = mesh->positions[f[1]];
            const Vec3 c = mesh->positions[f[2]];
            // Wind each face so its front normal points away from the inside.
            const bool outward =
                glm::dot(engine::FrontNormal(a, b, c), (a + b + c) / 3.0f - inside) > 0.0f;
            mesh->indices.insert(mesh->indices.end(),
                                 {f[0], outward ? f[1] : f[2], outward ? f[2] : f[1]});
        }
        mesh->uvs.assign(mesh->positions.size(), engine::Vec2(0.0f));
        mesh->ComputeNormals();
        mesh->ComputeBounds();
        return engine::MeshPtr(std::move(mesh));
    }();
    return Add(unit, Pose(centre, eulerDegrees, size), color);
}

std::size_t PropMesh::TriangleCount() const {
    std::size_t n = 0;
    for (const engine::MeshInstance& part : parts_) {
        // Parts without a mesh count as zero, and a mesh used by several parts is counted once for
        // each.
        if (part.mesh) n += part.mesh->TriangleCount();
    }
    return n;
}

engine::MeshPtr PropMesh::Build(std::string name) const {
    // The name is copied here because it is still needed for the move on the next line.
    const engine::MeshPtr merged = MeshBuilder::Merge(parts_, false, name);
    return MeshBuilder::FlatShaded(*merged, std::move(name));
}

engine::MeshPtr PropMesh::BuildAbove(std::string name, float lowest) const {
    // Works on a copy of the merged mesh, in the collection's own space. Heights are raised before
    // flat shading so that the shading sees the final shape: with lowest at -0.5, a vertex at -3
    // moves to -0.5 and one at 1 stays.
    engine::Mesh raised = *MeshBuilder::Merge(parts_, false, name);
    for (engine::Vec3& p : raised.positions) p.y = std::max(p.y, lowest);
    return MeshBuilder::FlatShaded(raised, std::move(name));
}

engine::MeshPtr PropMesh::BuildSmooth(std::string name) const {
    return MeshBuilder::Merge(parts_, false, std::move(name));
}

}  // namespace content::art
