#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Mesh.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace engine {

class Log;

// The collision forms of one shared mesh, built on first use and shared by every mesh
// collider that uses the mesh: the checked triangle list, the triangle tree for static
// and kinematic colliders, and the reduced convex hull for dynamic bodies and
// triggers. Keeps the mesh alive; the mesh never changes once built.
class MeshShape {
public:
    // Checks the mesh's triangles, reporting each kind of fault once (naming the mesh).
    MeshShape(MeshPtr mesh, Log& log);
    MeshShape(const MeshShape&) = delete;
    MeshShape& operator=(const MeshShape&) = delete;
    ~MeshShape();

    const Mesh& Source() const { return *mesh_; }
    std::size_t TriangleCount() const { return triangles_.size() / 3; }

    // The triangle tree, or nullptr when the mesh has no usable triangle.
    btBvhTriangleMeshShape* Triangles();
    // The tree is built (or the mesh has no usable triangle to build one of).
    bool TrianglesReady() const { return tree_ != nullptr || triangles_.empty(); }
    // Hull vertices relative to HullCenter() (mesh space, unscaled); empty when the mesh
    // has no finite vertex.
    const std::vector<Vec3>& HullPoints();
    Vec3 HullCenter();

    // Mesh-space corner `corner` (0-2) of checked triangle `triangle`.
    Vec3 Corner(int triangle, int corner) const;
    // Index in the mesh's own triangle list of checked triangle `triangle`.
    int SourceTriangle(int triangle) const { return sourceTriangles_[triangle]; }
    // Texture coordinate at a mesh-space point of checked triangle `triangle`,
    // interpolated from its corners; false when the mesh has no texture coordinates.
    bool TextureCoordAt(int triangle, Vec3 meshPoint, Vec2& out) const;

private:
    void BuildHull();

    MeshPtr mesh_;
    std::vector<int> triangles_;        // vertex indices, three per usable triangle
    std::vector<int> sourceTriangles_;  // mesh triangle index of each usable triangle
    bool hasTextureCoords_ = false;
    std::unique_ptr<btTriangleIndexVertexArray> arrays_;
    std::unique_ptr<btBvhTriangleMeshShape> tree_;
    std::vector<Vec3> hullPoints_;
    Vec3 hullCenter_{0.0f};
    bool hullBuilt_ = false;
};

}  // namespace engine
