/*
 * Cuts a mesh into connected patches, measures each in metres and packs their rectangles onto one
 * unit square at the largest scale a bisection finds. LayOutAtlas drives the steps: Components
 * groups triangles through shared vertex indices, MeasureChart gives each Chart its metric size,
 * Pack writes origin and size for a trial scale, and ToAtlas maps the input coordinates into the
 * resulting rectangles. Each Pack call overwrites the placement of the one before, so the last
 * call ahead of ToAtlas must use the chosen scale.
 */
#include "content/TextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <utility>

namespace content {
namespace {

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

// Union-find over vertex indices, joining the corners of every triangle.
class Components {
public:
    explicit Components(std::size_t count) : parent_(count) {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }
    std::size_t Find(std::size_t v) {
        while (parent_[v] != v) {
            // Links each visited vertex to its grandparent, which shortens the chain for later
            // lookups without changing its root.
            parent_[v] = parent_[parent_[v]];
            v = parent_[v];
        }
        return v;
    }
    void Join(std::size_t a, std::size_t b) {
        a = Find(a);
        b = Find(b);
        // The smaller index becomes the root, so a group's root is its lowest vertex whatever the
        // order of the joins.
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::size_t> parent_;
};

struct Chart {
    std::vector<std::size_t> triangles;
    // The bounds start inverted, so the first vertex measured replaces both.
    Vec2 uvMin{1e30f};
    Vec2 uvMax{-1e30f};
    float width = 0.0f;   // metres along u
    float height = 0.0f;  // metres along v
    Vec2 origin{0.0f};    // lower-left corner of its rectangle in the atlas, padding inside
    Vec2 size{0.0f};      // the chart's own extent in the atlas, without padding
};

// Counts on FrontNormal returning the unnormalised cross product of two edges, whose length is
// twice the triangle's area.
float TriangleArea(const Mesh& mesh, std::size_t t) {
    const Vec3& a = mesh.positions[mesh.indices[3 * t]];
    const Vec3& b = mesh.positions[mesh.indices[3 * t + 1]];
    const Vec3& c = mesh.positions[mesh.indices[3 * t + 2]];
    return 0.5f * glm::length(engine::FrontNormal(a, b, c));
}

// Metres per texture unit along u and v, averaged over the chart by area.
void MeasureChart(const Mesh& mesh, Chart& chart) {
    float weight = 0.0f;
    float perU = 0.0f;
    float perV = 0.0f;
    float area = 0.0f;
    for (const std::size_t t : chart.triangles) {
        const std::uint32_t i0 = mesh.indices[3 * t];
        const std::uint32_t i1 = mesh.indices[3 * t + 1];
        const std::uint32_t i2 = mesh.indices[3 * t + 2];
        for (const std::uint32_t i : {i0, i1, i2}) {
            chart.uvMin = glm::min(chart.uvMin, mesh.uvs[i]);
            chart.uvMax = glm::max(chart.uvMax, mesh.uvs[i]);
        }
        const float triangleArea = TriangleArea(mesh, t);
        area += triangleArea;
        const Vec3 e1 = mesh.positions[i1] - mesh.positions[i0];
        const Vec3 e2 = mesh.positions[i2] - mesh.positions[i0];
        const Vec2 d1 = mesh.uvs[i1] - mesh.uvs[i0];
        const Vec2 d2 = mesh.uvs[i2] - mesh.uvs[i0];
        const float det = d1.x * d2.y - d2.x * d1.y;
        // With a determinant near zero the texture mapping cannot be inverted. Such a triangle
        // still counts in `area`, which sizes the fallback square, but not in the averages.
        if (std::abs(det) < 1e-12f || triangleArea <= 0.0f) continue;
        // Solves e1 = dPdu * d1.x + dPdv * d1.y, and the same for e2. With e1 = (2,0,0), d1 =
        // (1,0), e2 = (0,3,0) and d2 = (0,1), det is 1 and the lengths are 2 metres per unit of u
        // and 3 per unit of v.
        const Vec3 dPdu = (e1 * d2.y - e2 * d1.y) / det;
        const Vec3 dPdv = (e2 * d1.x - e1 * d2.x) / det;
        perU += glm::length(dPdu) * triangleArea;
        perV += glm::length(dPdv) * triangleArea;
        weight += triangleArea;
    }
    const Vec2 range = chart.uvMax - chart.uvMin;
    if (weight > 0.0f && range.x > 0.0f && range.y > 0.0f) {
        chart.width = range.x * perU / weight;
        chart.height = range.y * perV / weight;
    } else {
        // No usable mapping: a square of the chart's area.
        chart.width = chart.height = std::sqrt(area);
    }
}

// Places the charts, tallest first, on shelves across the unit square at `scale` atlas
// units per metre; false when they do not fit.
bool Pack(std::vector<Chart>& charts, const std::vector<std::size_t>& order, float scale,
          float padding) {
    float x = 0.0f;
    float y = 0.0f;
    float shelf = 0.0f;
    for (const std::size_t k : order) {
        Chart& chart = charts[k];
        chart.size = Vec2(chart.width, chart.height) * scale;
        const float w = chart.size.x + 2.0f * padding;
        const float h = chart.size.y + 2.0f * padding;
        if (w > 1.0f) return false;
        // Starts a new shelf above the tallest chart of the current one. Padded widths of 0.4, 0.4
        // and 0.3 put the third on the next shelf, since 0.8 + 0.3 exceeds 1.
        if (x + w > 1.0f) {
            y += shelf;
            x = 0.0f;
            shelf = 0.0f;
        }
        chart.origin = Vec2(x + padding, y + padding);
        x += w;
        shelf = std::max(shelf, h);
    }
    // Height is tested only here, so after a failed call the charts may hold origins above the
    // square.
    return y + shelf <= 1.0f;
}

Vec2 ToAtlas(const Chart& chart, Vec2 uv) {
    const Vec2 range = chart.uvMax - chart.uvMin;
    // An axis along which the chart has no extent maps to the middle of the rectangle, avoiding a
    // division by zero.
    Vec2 local{0.5f};
    if (range.x > 0.0f) local.x = (uv.x - chart.uvMin.x) / range.x;
    if (range.y > 0.0f) local.y = (uv.y - chart.uvMin.y) / range.y;
    return chart.origin + local * chart.size;
}

}  // namespace

AtlasMesh LayOutAtlas(const engine::Mesh& parts, int atlasSize, int paddingTexels) {
    const std::size_t triangleCount = parts.TriangleCount();
    Mesh uvMesh;  // the input with a texture coordinate on every vertex
    uvMesh.positions = parts.positions;
    uvMesh.indices = parts.indices;
    uvMesh.uvs = parts.uvs;
    uvMesh.uvs.resize(parts.positions.size(), Vec2(0.0f));

    // Triangles that no sub-mesh covers stay with part 0.
    std::vector<int> partOf(triangleCount, 0);
    for (std::size_t p = 0; p < parts.PartCount(); ++p) {
        const engine::SubMesh sub = parts.Part(p);
        for (std::size_t t = sub.firstIndex / 3; t < (sub.firstIndex + sub.indexCount) / 3; ++t) {
            if (t < triangleCount) partOf[t] = static_cast<int>(p);
        }
    }

    // Charts: connected triangles of one part (parts never share vertices).
    Components components(parts.positions.size());
    std::vector<std::size_t> kept;
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const std::uint32_t* v = &parts.indices[3 * t];
        // The index checks must come before TriangleArea, which reads the positions unchecked.
        // Dropping triangles of no area here also keeps the later normalisation from dividing by
        // zero.
        if (v[0] >= parts.positions.size() || v[1] >= parts.positions.size() ||
            v[2] >= parts.positions.size() || TriangleArea(uvMesh, t) <= 0.0f) {
            continue;
        }
        components.Join(v[0], v[1]);
        components.Join(v[1], v[2]);
        kept.push_back(t);
    }
    std::vector<Chart> charts;
    std::vector<std::size_t> chartOfRoot(parts.positions.size(), SIZE_MAX);
    std::vector<std::size_t> chartOf(triangleCount, 0);
    for (const std::size_t t : kept) {
        const std::size_t root = components.Find(parts.indices[3 * t]);
        // A chart is created when its root is first met, so chart numbers follow triangle order
        // and repeat from run to run.
        if (chartOfRoot[root] == SIZE_MAX) {
            chartOfRoot[root] = charts.size();
            charts.emplace_back();
        }
        chartOf[t] = chartOfRoot[root];
        charts[chartOf[t]].triangles.push_back(t);
    }
    float totalArea = 0.0f;
    for (Chart& chart : charts) {
        MeasureChart(uvMesh, chart);
        totalArea += chart.width * chart.height;
    }

    std::vector<std::size_t> order(charts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices, not the charts themselves, because chartOf refers to charts by position. The
    // stable sort keeps charts of equal height in their creation order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return charts[a].height > charts[b].height;
    });
    const float padding =
        static_cast<float>(paddingTexels) / static_cast<float>(std::max(1, atlasSize));
    float low = 0.0f;
    // Charts totalling A square metres cover A * scale² of the unit square, so no scale above 1 /
    // sqrt(A) can fit: 4 square metres give an upper bound of 0.5. Through the search `low` holds
    // the largest scale that has fitted, or 0 if none has.
    float high = totalArea > 0.0f ? 1.0f / std::sqrt(totalArea) : 1.0f;
    for (int step = 0; step < 40; ++step) {
        const float middle = 0.5f * (low + high);
        (Pack(charts, order, middle, padding) ? low : high) = middle;
    }
    // The last trial may have failed or used another scale, so the placement is rebuilt at the one
    // kept.
    Pack(charts, order, low, padding);

    Mesh out;
    out.name = parts.name;
    AtlasMesh atlas;
    atlas.texelsPerMetre = low * static_cast<float>(atlasSize);
    for (const std::size_t t : kept) {
        const Chart& chart = charts[chartOf[t]];
        const std::uint32_t* v = &parts.indices[3 * t];
        const Vec3 normal = glm::normalize(engine::FrontNormal(
            uvMesh.positions[v[0]], uvMesh.positions[v[1]], uvMesh.positions[v[2]]));
        for (int corner = 0; corner < 3; ++corner) {
            // Corners are never shared between triangles, so each can carry its own face normal.
            out.indices.push_back(static_cast<std::uint32_t>(out.positions.size()));
            out.positions.push_back(uvMesh.positions[v[corner]]);
            out.normals.push_back(normal);
            out.uvs.push_back(ToAtlas(chart, uvMesh.uvs[v[corner]]));
        }
        // Pushed once per kept triangle, so entry n describes output indices 3n to 3n + 2 even
        // where input triangles were dropped.
        atlas.trianglePart.push_back(partOf[t]);
    }
    out.ComputeBounds();
    atlas.mesh = std::make_shared<const Mesh>(std::move(out));
    return atlas;
}

}  // namespace content
