/*
 * Turns a mesh into two forms Bullet can collide with: a triangle tree and a convex hull. The
 * constructor filters the index list once, and each form is then built on first request and kept.
 * The tree reads the filtered indices and the mesh's positions in place, so neither may change or
 * move while it exists. The hull comes from the vertex positions instead, whether or not a
 * triangle names them. Triangle numbers passed to the lookups count the filtered list, not the
 * mesh's own.
 */
#include "engine/physics/internal/MeshShape.h"

#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/services/Log.h"

namespace engine {
namespace {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "mesh positions are read as packed floats");

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string MeshName(const Mesh& mesh) {
    return mesh.name.empty() ? std::string("(unnamed)") : "'" + mesh.name + "'";
}

}  // namespace

MeshShape::MeshShape(MeshPtr mesh, Log& log) : mesh_(std::move(mesh)) {
    const Mesh& m = *mesh_;
    const std::size_t vertexCount = m.positions.size();
    // Integer division drops an unfinished last triangle: 10 indices give 3 whole triangles, and
    // index 9 goes unused.
    const std::size_t whole = m.indices.size() / 3;
    if (m.indices.size() % 3 != 0) {
        log.Warning("mesh collider: mesh " + MeshName(m) + " has " +
                    std::to_string(m.indices.size()) +
                    " indices, not a whole number of triangles; the last " +
                    std::to_string(m.indices.size() % 3) + " are ignored");
    }
    int badIndex = 0;
    int badVertex = 0;
    std::string firstBad;
    triangles_.reserve(whole * 3);
    sourceTriangles_.reserve(whole);
    for (std::size_t t = 0; t < whole; ++t) {
        const std::uint32_t i0 = m.indices[t * 3];
        const std::uint32_t i1 = m.indices[t * 3 + 1];
        const std::uint32_t i2 = m.indices[t * 3 + 2];
        // Must come before the positions are looked up below, since an index past the end would
        // read outside the array. The first bad triangle is described and later ones are just
        // counted, so a broken mesh logs one line for this fault.
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) {
            if (badIndex++ == 0) {
                const std::uint32_t bad = i0 >= vertexCount ? i0 : (i1 >= vertexCount ? i1 : i2);
                firstBad = "triangle " + std::to_string(t) + " names vertex " +
                           std::to_string(bad) + " of " + std::to_string(vertexCount);
            }
            continue;
        }
        if (!Finite(m.positions[i0]) || !Finite(m.positions[i1]) || !Finite(m.positions[i2])) {
            ++badVertex;
            continue;
        }
        triangles_.push_back(static_cast<int>(i0));
        triangles_.push_back(static_cast<int>(i1));
        triangles_.push_back(static_cast<int>(i2));
        // Kept in step with triangles_, one entry per three indices. If triangle 1 of 0, 1, 2 is
        // dropped, this holds {0, 2}, and checked triangle 1 leads back to mesh triangle 2.
        sourceTriangles_.push_back(static_cast<int>(t));
    }
    if (badIndex > 0) {
        log.Warning("mesh collider: mesh " + MeshName(m) + ": " + firstBad + "; " +
                    std::to_string(badIndex) + " such triangle(s) are left out");
    }
    if (badVertex > 0) {
        log.Warning("mesh collider: mesh " + MeshName(m) + ": " + std::to_string(badVertex) +
                    " triangle(s) with a non-finite vertex are left out");
    }
    // Texture coordinates are looked up by vertex index, so they are used only when there is
    // exactly one per vertex.
    hasTextureCoords_ = m.uvs.size() == vertexCount && vertexCount > 0;
    if (!m.uvs.empty() && !hasTextureCoords_) {
        log.Warning("mesh collider: mesh " + MeshName(m) + " has " + std::to_string(m.uvs.size()) +
                    " texture coordinates for " + std::to_string(vertexCount) +
                    " vertices; ray hits on it report none");
    }
}

MeshShape::~MeshShape() = default;

btBvhTriangleMeshShape* MeshShape::Triangles() {
    // With no usable triangle tree_ is still null here, so the same return hands back the finished
    // tree or nullptr.
    if (tree_ != nullptr || triangles_.empty()) return tree_.get();
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(TriangleCount());
    // Bullet keeps these pointers rather than copying the data. triangles_ must therefore not grow
    // after this, and mesh_ must stay held.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(triangles_.data());
    part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
    part.m_numVertices = static_cast<int>(mesh_->positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh_->positions.data());
    part.m_vertexStride = static_cast<int>(sizeof(Vec3));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    arrays_ = std::make_unique<btTriangleIndexVertexArray>();
    arrays_->addIndexedMesh(part, PHY_INTEGER);
    // The tree refers to arrays_ without owning it. arrays_ is declared before tree_, so it is
    // destroyed after it.
    tree_ = std::make_unique<btBvhTriangleMeshShape>(arrays_.get(), true, true);
    return tree_.get();
}

void MeshShape::BuildHull() {
    // Set before any work, so a mesh without a finite vertex is scanned once and not on every
    // call.
    hullBuilt_ = true;
    Vec3 lo(0.0f);
    Vec3 hi(0.0f);
    bool any = false;
    for (const Vec3& p : mesh_->positions) {
        if (!Finite(p)) continue;
        // The first finite point seeds the box. Starting from zero would pull the origin in:
        // points from x = 4 to 6 would centre on 3 instead of 5.
        lo = any ? glm::min(lo, p) : p;
        hi = any ? glm::max(hi, p) : p;
        any = true;
    }
    if (!any) return;
    hullCenter_ = (lo + hi) * 0.5f;
    btConvexHullShape hull;
    for (const Vec3& p : mesh_->positions) {
        if (!Finite(p)) continue;
        const Vec3 d = p - hullCenter_;
        // The false puts off recomputing the bounds for every point; recalcLocalAabb does it once
        // after the loop.
        hull.addPoint(btVector3(d.x, d.y, d.z), false);
    }
    hull.recalcLocalAabb();
    // Keep only the hull's own corners; a flat or degenerate mesh keeps all its points.
    btConvexHullShape reduced(&hull.getUnscaledPoints()[0].getX(), hull.getNumPoints(),
                              sizeof(btVector3));
    if (reduced.getNumPoints() > 3) reduced.optimizeConvexHull();
    // Falls back to the unreduced points if the reduction left none.
    const btConvexHullShape& source = reduced.getNumPoints() > 0 ? reduced : hull;
    hullPoints_.reserve(static_cast<std::size_t>(source.getNumPoints()));
    for (int i = 0; i < source.getNumPoints(); ++i) {
        const btVector3& p = source.getUnscaledPoints()[i];
        hullPoints_.emplace_back(p.x(), p.y(), p.z());
    }
}

const std::vector<Vec3>& MeshShape::HullPoints() {
    if (!hullBuilt_) BuildHull();
    return hullPoints_;
}

Vec3 MeshShape::HullCenter() {
    if (!hullBuilt_) BuildHull();
    return hullCenter_;
}

Vec3 MeshShape::Corner(int triangle, int corner) const {
    return mesh_->positions[static_cast<std::size_t>(triangles_[triangle * 3 + corner])];
}

// Finds the barycentric weights of the point from dot products of the edges. For corners (0,0,0),
// (1,0,0), (0,1,0) and point (0.25, 0.5, 0), w1 is 0.25, w2 is 0.5 and w0 is 0.25. A point off the
// plane counts as its projection, and one outside the triangle extrapolates.
bool MeshShape::TextureCoordAt(int triangle, Vec3 p, Vec2& out) const {
    if (!hasTextureCoords_ || triangle < 0 ||
        static_cast<std::size_t>(triangle) >= TriangleCount()) {
        return false;
    }
    const std::size_t base = static_cast<std::size_t>(triangle) * 3;
    const auto i0 = static_cast<std::size_t>(triangles_[base]);
    const auto i1 = static_cast<std::size_t>(triangles_[base + 1]);
    const auto i2 = static_cast<std::size_t>(triangles_[base + 2]);
    const Vec3 a = mesh_->positions[i0];
    const Vec3 e0 = mesh_->positions[i1] - a;
    const Vec3 e1 = mesh_->positions[i2] - a;
    const Vec3 e2 = p - a;
    const float d00 = glm::dot(e0, e0);
    const float d01 = glm::dot(e0, e1);
    const float d11 = glm::dot(e1, e1);
    const float d20 = glm::dot(e2, e0);
    const float d21 = glm::dot(e2, e1);
    const float denom = d00 * d11 - d01 * d01;
    // denom is the squared length of the edges' cross product, near zero for a sliver. The negated
    // test also sends a NaN this way, before the division.
    if (!(std::abs(denom) > 1e-20f)) {
        out = mesh_->uvs[i0];  // a degenerate triangle: no direction to interpolate along
        return true;
    }
    const float w1 = (d11 * d20 - d01 * d21) / denom;
    const float w2 = (d00 * d21 - d01 * d20) / denom;
    const float w0 = 1.0f - w1 - w2;
    out = mesh_->uvs[i0] * w0 + mesh_->uvs[i1] * w1 + mesh_->uvs[i2] * w2;
    return true;
}

}  // namespace engine
