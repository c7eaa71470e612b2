#include "content/SurfaceRaster.h"

#include <algorithm>
#include <cmath>

#include "content/Geometry.h"

namespace content {

using engine::Vec2;
using engine::Vec3;

namespace {

// The closed surface of each look part, to tell whether a point lies inside it: a ray
// from the point crosses the surface an odd number of times. Rays all run one way, along
// no axis or diagonal (so that they rarely graze the edges of boxes and rings), and each
// triangle keeps its box seen along that way, so that a ray tries only the triangles
// whose box holds it.
class PartSolids {
public:
    explicit PartSolids(const AtlasMesh& atlas) : mesh_(*atlas.mesh) {
        const Vec3 helper = std::abs(kRay.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        across_ = glm::normalize(glm::cross(kRay, helper));
        up_ = glm::cross(kRay, across_);
        for (std::size_t t = 0; t < mesh_.TriangleCount(); ++t) {
            const auto part = static_cast<std::size_t>(atlas.trianglePart[t]);
            if (part >= parts_.size()) parts_.resize(part + 1);
            Part& solid = parts_[part];
            Triangle triangle{t, Vec2(1e30f), Vec2(-1e30f)};
            for (int corner = 0; corner < 3; ++corner) {
                const Vec3& p = mesh_.positions[mesh_.indices[3 * t + corner]];
                solid.min = glm::min(solid.min, p);
                solid.max = glm::max(solid.max, p);
                triangle.min = glm::min(triangle.min, Project(p));
                triangle.max = glm::max(triangle.max, Project(p));
            }
            solid.triangles.push_back(triangle);
        }
    }

    // Whether `point`, on the surface of part `own`, lies inside any other part.
    bool Buried(Vec3 point, int own) const {
        const Vec2 seen = Project(point);
        for (std::size_t part = 0; part < parts_.size(); ++part) {
            if (static_cast<int>(part) == own) continue;
            const Part& solid = parts_[part];
            if (glm::any(glm::lessThan(point, solid.min)) ||
                glm::any(glm::greaterThan(point, solid.max))) {
                continue;
            }
            int crossings = 0;
            for (const Triangle& triangle : solid.triangles) {
                if (glm::any(glm::lessThan(seen, triangle.min)) ||
                    glm::any(glm::greaterThan(seen, triangle.max))) {
                    continue;
                }
                const std::uint32_t* v = &mesh_.indices[3 * triangle.index];
                if (RayTriangle(point, kRay, mesh_.positions[v[0]], mesh_.positions[v[1]],
                                mesh_.positions[v[2]])) {
                    ++crossings;
                }
            }
            if (crossings % 2 == 1) return true;
        }
        return false;
    }

private:
    static constexpr Vec3 kRay{0.5377f, 0.7831f, 0.3129f};
    struct Triangle {
        std::size_t index;
        Vec2 min;
        Vec2 max;
    };
    struct Part {
        std::vector<Triangle> triangles;
        Vec3 min{1e30f};
        Vec3 max{-1e30f};
    };
    Vec2 Project(Vec3 p) const { return {glm::dot(p, across_), glm::dot(p, up_)}; }

    const engine::Mesh& mesh_;
    Vec3 across_{1, 0, 0};
    Vec3 up_{0, 1, 0};
    std::vector<Part> parts_;
};

}  // namespace

SurfaceRaster RasteriseSurface(const AtlasMesh& atlas, int size) {
    const engine::Mesh& mesh = *atlas.mesh;
    SurfaceRaster raster;
    raster.size = size;
    raster.texels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), {});
    const float scale = static_cast<float>(size);
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const std::uint32_t* v = &mesh.indices[3 * t];
        const Vec2 a = mesh.uvs[v[0]] * scale;
        const Vec2 b = mesh.uvs[v[1]] * scale;
        const Vec2 c = mesh.uvs[v[2]] * scale;
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (std::abs(area) < 1e-12f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(size - 1, static_cast<int>(std::floor(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(size - 1, static_cast<int>(std::floor(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                // Barycentric weights of b and c; a texel centre on an edge belongs to
                // both triangles there, and the later one writes it.
                const float wb = ((p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y)) / area;
                const float wc = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / area;
                const float wa = 1.0f - wb - wc;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
                SurfaceTexel& texel =
                    raster.texels[static_cast<std::size_t>(x) + static_cast<std::size_t>(size) * y];
                texel.part = atlas.trianglePart[t];
                texel.position = mesh.positions[v[0]] * wa + mesh.positions[v[1]] * wb +
                                 mesh.positions[v[2]] * wc;
                texel.normal = mesh.normals[v[0]];
            }
        }
    }
    const PartSolids solids(atlas);
    for (SurfaceTexel& texel : raster.texels) {
        if (texel.part >= 0) texel.buried = solids.Buried(texel.position, texel.part);
    }
    return raster;
}

}  // namespace content
