/*
 * Turns looks, which are lists of posed primitives, into meshes. BuildLookMesh goes through the
 * parts in order, pairs the mesh from BuildPartMesh with the matrix from PartTransform and hands
 * the pairs to MeshBuilder::Merge. Most shapes come straight from MeshBuilder; the arc is built
 * here, as six strips of quads that AddStrip appends to one mesh.
 */
#include "content/LookMesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/graphics/MeshBuilder.h"

namespace content {
namespace {

using engine::Mat4;
using engine::Mesh;
using engine::MeshBuilder;
using engine::MeshPtr;
using engine::Vec2;
using engine::Vec3;

constexpr float kDegrees = 3.14159265358979f / 180.0f;

std::uint32_t Index(std::size_t value) {
    return static_cast<std::uint32_t>(value);
}

// Two rails of vertices along the bend, joined by quads that face `outward(k)` (the
// outside at the quad between rail positions k and k + 1).
template <class Outward>
void AddStrip(Mesh& mesh, const std::vector<Vec3>& rail0, const std::vector<Vec3>& rail1,
              const std::vector<Vec2>& uv0, const std::vector<Vec2>& uv1, Outward outward) {
    // Vertices go in pairs, rail 0 then rail 1, after those already in the mesh, so strips share
    // none. With `first` 0, the quad at k = 1 uses a = 2, b = 4, c = 5, d = 3. The other three
    // lists need at least as many entries as rail0.
    const std::uint32_t first = Index(mesh.positions.size());
    const std::size_t count = rail0.size();
    for (std::size_t k = 0; k < count; ++k) {
        mesh.positions.push_back(rail0[k]);
        mesh.uvs.push_back(uv0[k]);
        mesh.positions.push_back(rail1[k]);
        mesh.uvs.push_back(uv1[k]);
    }
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const std::uint32_t a = first + Index(2 * k);      // rail 0 at k
        const std::uint32_t b = first + Index(2 * k + 2);  // rail 0 at k + 1
        const std::uint32_t c = b + 1;                     // rail 1 at k + 1
        const std::uint32_t d = a + 1;                     // rail 1 at k
        // The first triangle's normal is compared with the wanted side; when it points the other
        // way, both triangles are wound in reverse. Callers need not work out a winding for their
        // rails.
        const Vec3 front =
            engine::FrontNormal(mesh.positions[a], mesh.positions[b], mesh.positions[c]);
        if (glm::dot(front, outward(k)) >= 0.0f) {
            mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
        } else {
            mesh.indices.insert(mesh.indices.end(), {a, c, b, a, d, c});
        }
    }
}

}  // namespace

MeshPtr BuildArcMesh(float radius, float width, float depth, float angleDegrees, int segments) {
    Mesh mesh;
    mesh.name = "Arc";
    const int n = std::max(2, segments);
    // Radius 1 and width 0.4 give an outer radius of 1.2 and an inner one of 0.8.
    const float outer = radius + width * 0.5f;
    const float inner = std::max(0.0f, radius - width * 0.5f);
    const float front = -depth * 0.5f;
    const float back = depth * 0.5f;
    // Half the angle lies on either side of +y: 180 degrees in two segments starts at +x and goes
    // by steps of 90 degrees to -x.
    const float start = (90.0f - angleDegrees * 0.5f) * kDegrees;
    const float step = angleDegrees * kDegrees / static_cast<float>(n);

    const auto direction = [&](float k) {
        const float theta = start + step * k;
        return Vec3(std::cos(theta), std::sin(theta), 0.0f);
    };
    // The direction halfway along segment k: the outside of the outer face and, negated, of the
    // inner one.
    const auto middle = [&](std::size_t k) { return direction(static_cast<float>(k) + 0.5f); };

    std::vector<Vec3> outerFront, outerBack, innerFront, innerBack;
    std::vector<Vec2> along0, along1;
    // n segments need n + 1 cross-sections, so u reaches exactly 1 at the last.
    for (int k = 0; k <= n; ++k) {
        const Vec3 d = direction(static_cast<float>(k));
        outerFront.push_back(d * outer + Vec3(0, 0, front));
        outerBack.push_back(d * outer + Vec3(0, 0, back));
        innerFront.push_back(d * inner + Vec3(0, 0, front));
        innerBack.push_back(d * inner + Vec3(0, 0, back));
        const float u = static_cast<float>(k) / static_cast<float>(n);
        along0.push_back({u, 0.0f});
        along1.push_back({u, 1.0f});
    }
    AddStrip(mesh, outerFront, outerBack, along0, along1, middle);
    AddStrip(mesh, innerFront, innerBack, along0, along1,
             [&](std::size_t k) { return -middle(k); });
    AddStrip(mesh, innerFront, outerFront, along0, along1,
             [](std::size_t) { return Vec3(0, 0, -1); });
    AddStrip(mesh, innerBack, outerBack, along0, along1, [](std::size_t) { return Vec3(0, 0, 1); });

    // The two ends: rectangles across the bar, facing away along the bend.
    const auto tangent = [&](float k) {
        const Vec3 d = direction(k);
        return Vec3(-d.y, d.x, 0.0f);
    };
    const std::size_t last = static_cast<std::size_t>(n);
    // An end is a single quad, its rails running from the inner to the outer edge. The tangent
    // points towards growing angle, so the first end faces against it and the last one along it.
    AddStrip(mesh, {innerFront[0], outerFront[0]}, {innerBack[0], outerBack[0]}, {{0, 0}, {1, 0}},
             {{0, 1}, {1, 1}}, [&](std::size_t) { return -tangent(0.0f); });
    AddStrip(mesh, {innerFront[last], outerFront[last]}, {innerBack[last], outerBack[last]},
             {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}},
             [&](std::size_t) { return tangent(static_cast<float>(n)); });

    // Normals and bounds come from the finished geometry, so they wait until the six strips are in
    // and precede the move into a const mesh.
    mesh.ComputeNormals();
    mesh.ComputeBounds();
    return std::make_shared<const Mesh>(std::move(mesh));
}

MeshPtr BuildPartMesh(const LookPart& part) {
    switch (part.shape) {
        case ShapeKind::Box:
            return MeshBuilder::Box(part.size);
        case ShapeKind::Sphere:
            return MeshBuilder::Sphere(part.radius, part.segments, part.rings);
        case ShapeKind::Cylinder:
            return MeshBuilder::Cylinder(part.radius, part.height, part.segments);
        case ShapeKind::Cone:
            return MeshBuilder::Cone(part.radius, part.height, part.segments);
        case ShapeKind::Capsule:
            return MeshBuilder::Capsule(part.radius, part.height, part.segments, part.rings);
        case ShapeKind::Torus:
            return MeshBuilder::Torus(part.majorRadius, part.minorRadius, part.segments,
                                      part.sides);
        case ShapeKind::Lathe:
            return MeshBuilder::Lathe(part.profile, part.segments);
        case ShapeKind::Arc:
            return BuildArcMesh(part.radius, part.width, part.depth, part.angle, part.segments);
    }
    return nullptr;
}

Mat4 PartTransform(const LookPart& part) {
    // The rightmost matrix acts first, so a vertex is scaled before it is moved. With no rotation,
    // scale 2 and position (0, 3, 0), the vertex (1, 0, 0) goes to (2, 3, 0); scaling last would
    // give (2, 6, 0).
    Mat4 transform = glm::translate(Mat4(1.0f), part.position);
    transform = transform * glm::mat4_cast(engine::EulerToQuat(part.rotation));
    return glm::scale(transform, part.scale);
}

MeshPtr BuildLookMesh(const Look& look, const std::string& name) {
    std::vector<engine::MeshInstance> instances;
    instances.reserve(look.parts.size());
    for (const LookPart& part : look.parts) {
        instances.push_back({BuildPartMesh(part), PartTransform(part)});
    }
    return MeshBuilder::Merge(instances, true, name);
}

}  // namespace content
