#include "content/SurfaceRaster.h"

#include <algorithm>
#include <cmath>

#include "content/Geometry.h"

namespace content {

using engine::Vec2;
using engine::Vec3;

std::vector<bool> FindBuriedTriangles(const AtlasMesh& atlas) {
    const engine::Mesh& mesh = *atlas.mesh;
    const std::size_t count = mesh.TriangleCount();
    int partCount = 0;
    for (const int part : atlas.trianglePart) partCount = std::max(partCount, part + 1);
    std::vector<std::vector<std::size_t>> trianglesOf(static_cast<std::size_t>(partCount));
    std::vector<engine::Bounds> boundsOf(static_cast<std::size_t>(partCount),
                                         engine::Bounds{Vec3(1e30f), Vec3(-1e30f)});
    for (std::size_t t = 0; t < count; ++t) {
        const auto part = static_cast<std::size_t>(atlas.trianglePart[t]);
        trianglesOf[part].push_back(t);
        for (int corner = 0; corner < 3; ++corner) {
            const Vec3& p = mesh.positions[mesh.indices[3 * t + corner]];
            boundsOf[part].min = glm::min(boundsOf[part].min, p);
            boundsOf[part].max = glm::max(boundsOf[part].max, p);
        }
    }
    std::vector<bool> buried(count, false);
    for (std::size_t t = 0; t < count; ++t) {
        const Vec3 middle =
            (mesh.positions[mesh.indices[3 * t]] + mesh.positions[mesh.indices[3 * t + 1]] +
             mesh.positions[mesh.indices[3 * t + 2]]) /
            3.0f;
        for (std::size_t part = 0; part < trianglesOf.size() && !buried[t]; ++part) {
            if (static_cast<int>(part) == atlas.trianglePart[t]) continue;
            const engine::Bounds& box = boundsOf[part];
            if (glm::any(glm::lessThan(middle, box.min)) ||
                glm::any(glm::greaterThan(middle, box.max))) {
                continue;
            }
            buried[t] = InsideClosedSurface(middle, mesh, trianglesOf[part]);
        }
    }
    return buried;
}

SurfaceRaster RasteriseSurface(const AtlasMesh& atlas, int size) {
    const engine::Mesh& mesh = *atlas.mesh;
    const std::vector<bool> buried = FindBuriedTriangles(atlas);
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
                texel.buried = buried[t];
            }
        }
    }
    return raster;
}

}  // namespace content
