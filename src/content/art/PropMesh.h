#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshBuilder.h"

namespace content::art {

// A placement: position, Euler angles in degrees (the engine's order) and scale.
engine::Mat4 Pose(engine::Vec3 position, engine::Vec3 eulerDegrees = engine::Vec3(0.0f),
                  engine::Vec3 scale = engine::Vec3(1.0f));

// Collects painted primitives in one local space and builds them into one low-poly,
// flat-shaded mesh whose vertex colours carry the paint, so a whole prop (or a whole
// pier) is one mesh drawn with one shared white material. Sizes are metres, angles
// degrees; segment counts are kept low on purpose (the look is faceted, and every
// triangle costs on the software renderer). Building does not change the collection, so
// one collection can be built at several stages of its assembly.
class PropMesh {
public:
    // Any mesh under a matrix, multiplied by a colour.
    PropMesh& Add(engine::MeshPtr mesh, const engine::Mat4& transform, engine::Color color);
    // Another collection placed under a matrix (its colours kept).
    PropMesh& Add(const PropMesh& other, const engine::Mat4& transform = engine::Mat4(1.0f));

    PropMesh& Box(engine::Vec3 centre, engine::Vec3 size, engine::Color color,
                  engine::Vec3 eulerDegrees = engine::Vec3(0.0f));
    // A cylinder along its local y, centred.
    PropMesh& Cylinder(engine::Vec3 centre, float radius, float height, int segments,
                       engine::Color color, engine::Vec3 eulerDegrees = engine::Vec3(0.0f));
    // A cylinder from point a to point b (any direction).
    PropMesh& Rod(engine::Vec3 a, engine::Vec3 b, float radius, int segments, engine::Color color);
    PropMesh& Cone(engine::Vec3 centre, float radius, float height, int segments,
                   engine::Color color, engine::Vec3 eulerDegrees = engine::Vec3(0.0f));
    // A sphere stretched by `scale` (an egg, a cloud puff, a bush).
    PropMesh& Sphere(engine::Vec3 centre, float radius, int segments, int rings,
                     engine::Color color, engine::Vec3 scale = engine::Vec3(1.0f),
                     engine::Vec3 eulerDegrees = engine::Vec3(0.0f));
    PropMesh& Torus(engine::Vec3 centre, float majorRadius, float minorRadius, int segments,
                    int sides, engine::Color color, engine::Vec3 eulerDegrees = engine::Vec3(0.0f));
    // A surface of revolution about local y (see MeshBuilder::Lathe).
    PropMesh& Lathe(engine::Vec3 base, std::span<const engine::Vec2> profile, int segments,
                    engine::Color color, engine::Vec3 eulerDegrees = engine::Vec3(0.0f));
    // Boxes following an arc of `radius` about `centre` in the xy plane, from `fromDegrees`
    // to `toDegrees` (0 along +x, counter-clockwise seen from -z), each `thickness` across
    // the arc and `depth` deep in z: a bent bar (a horseshoe, a handle, a smile).
    PropMesh& Arc(engine::Vec3 centre, float radius, float fromDegrees, float toDegrees, int pieces,
                  float thickness, float depth, engine::Color color,
                  engine::Vec3 eulerDegrees = engine::Vec3(0.0f));

    // A gable roof's shape: a base of size.x by size.z at the centre's height, rising to
    // a ridge along x at size.y above it.
    PropMesh& Wedge(engine::Vec3 centre, engine::Vec3 size, engine::Color color,
                    engine::Vec3 eulerDegrees = engine::Vec3(0.0f));

    bool Empty() const { return parts_.empty(); }
    // Triangles the built mesh will have.
    std::size_t TriangleCount() const;

    // One flat-shaded mesh of everything collected, named `name`.
    engine::MeshPtr Build(std::string name) const;
    // The same with every vertex below height `lowest` raised to it: hills sunk into the
    // sea end in a flat bottom under the water rather than deep below it, where the
    // see-through sea would be drawn over all they hide.
    engine::MeshPtr BuildAbove(std::string name, float lowest) const;
    // One smooth-shaded mesh (normals averaged where the pieces share vertices; pieces
    // stay separate), for rounded things such as clouds.
    engine::MeshPtr BuildSmooth(std::string name) const;

private:
    std::vector<engine::MeshInstance> parts_;
};

}  // namespace content::art
