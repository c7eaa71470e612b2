#pragma once

#include <span>
#include <string>

#include "engine/core/Math.h"
#include "engine/graphics/Mesh.h"

namespace engine {

// One mesh placed into a merge: its vertices are carried by `transform` (a mirroring
// transform flips the winding so that faces keep facing out) and their colours (white
// where the mesh has none) are multiplied by `color`.
struct MeshInstance {
    MeshPtr mesh;
    Mat4 transform{1.0f};
    Color color = Color::White();
};

// Builds the procedural meshes of the harbour scene. Every builder returns a new,
// immutable mesh with positions, unit normals, texture coordinates, triangles wound
// counter-clockwise seen from the outside, and bounds. Solids (box, sphere, cylinder,
// cone, capsule, torus, and a lathe whose profile starts and ends on the axis) are
// closed. Sizes are metres, centred on the origin unless said otherwise; negative sizes
// count as their absolute values; segment counts below the minimum count as the minimum.
//
// Texture coordinates: u runs to the right and v upwards as seen from the outside, from
// 0 to 1. Round shapes put u around the y axis, 0 and 1 meeting on a seam on the +z
// side (the back, seen from a camera looking along +z; u = 0.5 faces that camera), with
// the seam vertices duplicated, and v along the profile from bottom (0) to top (1).
class MeshBuilder {
public:
    // A box of `size`; each face has its own four vertices and the whole texture.
    static MeshPtr Box(Vec3 size = Vec3(1.0f));
    // A rectangle in the xy plane facing -z (towards a camera looking along +z);
    // uv (0, 0) at the bottom-left corner, (1, 1) at the top-right.
    static MeshPtr Quad(Vec2 size = Vec2(1.0f));
    // A rectangle in the xz plane facing +y, `size` = (x extent, z extent), divided into
    // subdivisionsX by subdivisionsZ cells (at least 1 each); u along +x, v along +z.
    static MeshPtr Plane(Vec2 size = Vec2(10.0f), int subdivisionsX = 1, int subdivisionsZ = 1);
    // A UV sphere: `segments` around (at least 3), `rings` from pole to pole (at least 2).
    static MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // A capped cylinder along y from -height/2 to +height/2 (at least 3 segments). The
    // caps have their own vertices (hard rim) and a planar mapping of the whole texture.
    static MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // A cone with its base at y = -height/2 and its tip at +height/2, with a base cap.
    static MeshPtr Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    // A capsule along y of total `height` (at least 2 * radius) with `capRings` rings
    // on each half sphere (at least 1); v follows the arc length from bottom to top.
    static MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                           int capRings = 8);
    // A ring around the y axis: `majorRadius` to the middle of the tube, `minorRadius`
    // of the tube (at most majorRadius). u runs around y, v around the tube, starting at
    // its lowest point and going outwards first; both seams are duplicated.
    static MeshPtr Torus(float majorRadius = 0.5f, float minorRadius = 0.2f, int segments = 32,
                         int sides = 16);
    // A surface of revolution about the y axis: each profile point is (radius, height),
    // negative radii counting as 0. The outside lies to the right of the direction of
    // travel when the profile is drawn with radius to the right and height up, so a
    // profile running upwards faces out; start and end it on the axis to close it.
    // Normals are smooth along the profile; repeat a point to make a hard edge there.
    // v is the distance along the profile divided by its length. Fewer than two points
    // give an empty mesh.
    static MeshPtr Lathe(std::span<const Vec2> profile, int segments = 24,
                         std::string name = "Lathe");

    // One mesh of every instance, in order, under its transform. With keepParts each
    // instance becomes one part (sub-mesh) of the result, in order, so each can take its
    // own material; otherwise the result has a single part. Null meshes are skipped, and
    // so are triangles with an index out of range. Missing normals are computed, missing
    // uvs read (0, 0).
    // The result has vertex colours when any instance brings colours or a colour other
    // than white; instances without either read white.
    static MeshPtr Merge(std::span<const MeshInstance> meshes, bool keepParts = false,
                         std::string name = "Merged");

    // The low-poly look: the same triangles, each with three vertices of its own whose
    // normal is the triangle's front normal, so every face is lit flat. Texture
    // coordinates and colours are carried over, parts keep their triangles (in order),
    // broken triangles (an index out of range) are dropped and a triangle of no area
    // faces +y. The name is the source's unless one is given.
    static MeshPtr FlatShaded(const Mesh& mesh, std::string name = {});
};

}  // namespace engine
