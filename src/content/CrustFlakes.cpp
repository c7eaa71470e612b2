#include "content/CrustFlakes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "content/Geometry.h"
#include "engine/services/Random.h"

namespace content {
namespace {

using engine::Mesh;
using engine::MeshPtr;
using engine::Quat;
using engine::Random;
using engine::Vec2;
using engine::Vec3;

constexpr int kGrid = 36;  // candidate rays across the front, per side
constexpr float kTwoPi = 6.28318530718f;

// Which spots may take a flake, tried in turn until one gives enough spots for every
// flake: how squarely a spot must face -z, and whether its four neighbours on the grid
// must lie on the find too, at about its depth (so that no flake hangs over an edge).
struct SpotRule {
    float facing;
    bool inside;
};
constexpr SpotRule kSpotRules[] = {{0.6f, true}, {0.3f, true}, {0.6f, false}, {0.0f, false}};

struct Spot {
    Vec3 point;
    Vec3 normal;
};

// Where rays shot along +z from in front of the find meet it first, on a jittered grid.
std::vector<Spot> FrontSpots(const Mesh& find, Random& random, SpotRule rule) {
    const engine::Bounds& bounds = find.bounds;
    const Vec3 size = bounds.Size();
    // Each ray runs along z: only triangles whose xy box holds its (x, y) can meet it.
    struct Flat {
        Vec2 min;
        Vec2 max;
    };
    std::vector<Flat> flats(find.TriangleCount());
    for (std::size_t t = 0; t < flats.size(); ++t) {
        const Vec2 a{find.positions[find.indices[3 * t]]};
        const Vec2 b{find.positions[find.indices[3 * t + 1]]};
        const Vec2 c{find.positions[find.indices[3 * t + 2]]};
        flats[t] = {glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))};
    }
    std::vector<std::size_t> under;
    std::vector<std::optional<Spot>> grid(static_cast<std::size_t>(kGrid * kGrid));
    for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i < kGrid; ++i) {
            const float x = bounds.min.x + size.x *
                                               (static_cast<float>(i) + random.Range(0.2f, 0.8f)) /
                                               static_cast<float>(kGrid);
            const float y = bounds.min.y + size.y *
                                               (static_cast<float>(j) + random.Range(0.2f, 0.8f)) /
                                               static_cast<float>(kGrid);
            const Vec3 origin{x, y, bounds.min.z - 1.0f};
            under.clear();
            for (std::size_t t = 0; t < flats.size(); ++t) {
                if (x >= flats[t].min.x && x <= flats[t].max.x && y >= flats[t].min.y &&
                    y <= flats[t].max.y) {
                    under.push_back(t);
                }
            }
            const auto hit = RayMesh(origin, Vec3(0, 0, 1), find, under);
            if (!hit) continue;
            const Vec3 normal = find.normals[find.indices[3 * hit->triangle]];
            if (-normal.z < rule.facing) continue;
            grid[static_cast<std::size_t>(i + kGrid * j)] =
                Spot{origin + Vec3(0, 0, hit->distance), normal};
        }
    }
    const float step = std::max(size.x, size.y) / static_cast<float>(kGrid);
    std::vector<Spot> spots;
    for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i < kGrid; ++i) {
            const std::optional<Spot>& spot = grid[static_cast<std::size_t>(i + kGrid * j)];
            if (!spot) continue;
            bool inside = true;
            const int ni[] = {i - 1, i + 1, i, i};
            const int nj[] = {j, j, j - 1, j + 1};
            for (int k = 0; k < 4 && rule.inside && inside; ++k) {
                const bool onGrid = ni[k] >= 0 && nj[k] >= 0 && ni[k] < kGrid && nj[k] < kGrid;
                const std::optional<Spot>* next =
                    onGrid ? &grid[static_cast<std::size_t>(ni[k] + kGrid * nj[k])] : nullptr;
                inside = next != nullptr && next->has_value() &&
                         std::abs((*next)->point.z - spot->point.z) < 2.0f * step;
            }
            if (inside) spots.push_back(*spot);
        }
    }
    return spots;
}

// `count` spots spread as far from each other as they go: each next one is the spot
// farthest from those already taken, starting nearest the middle of the front.
std::vector<std::size_t> Spread(const std::vector<Spot>& spots, std::size_t count, Vec2 middle) {
    std::vector<std::size_t> chosen;
    if (spots.empty()) return chosen;
    std::vector<float> nearest(spots.size(), std::numeric_limits<float>::max());
    std::size_t next = 0;
    float best = std::numeric_limits<float>::max();
    for (std::size_t k = 0; k < spots.size(); ++k) {
        const float d = glm::length(Vec2(spots[k].point) - middle);
        if (d < best) {
            best = d;
            next = k;
        }
    }
    while (chosen.size() < count) {
        chosen.push_back(next);
        const Vec3 taken = spots[next].point;
        float farthest = -1.0f;
        for (std::size_t k = 0; k < spots.size(); ++k) {
            nearest[k] = std::min(nearest[k], glm::length(spots[k].point - taken));
            if (nearest[k] > farthest) {
                farthest = nearest[k];
                next = k;
            }
        }
        // Fewer distinct spots than flakes: the rest share spots, turned differently.
        if (farthest <= 0.0f) next = chosen.size() % spots.size();
    }
    return chosen;
}

// A plate of `corners` irregular corners about the origin in the xy plane, `thickness`
// along z, its outside facing -z.
MeshPtr FlakeMesh(float radius, float thickness, Random& random, const std::string& name) {
    const int corners = random.Range(5, 8);
    std::vector<Vec3> front;
    std::vector<Vec3> back;
    std::vector<Vec2> uv;
    const float turn = random.Range(0.0f, kTwoPi);
    for (int k = 0; k < corners; ++k) {
        const float angle = turn + kTwoPi * (static_cast<float>(k) + random.Range(-0.25f, 0.25f)) /
                                       static_cast<float>(corners);
        const float r = radius * random.Range(0.7f, 1.0f);
        const Vec2 p{std::cos(angle) * r, std::sin(angle) * r};
        // The outer face is a little smaller: the flake's edge is bevelled.
        front.push_back(Vec3(p * 0.8f, -thickness * 0.5f));
        back.push_back(Vec3(p, thickness * 0.5f));
        uv.push_back(p / (2.0f * radius) + Vec2(0.5f));
    }
    Mesh mesh;
    mesh.name = name;
    const Vec3 frontMiddle{0, 0, -thickness * 0.5f};
    const Vec3 backMiddle{0, 0, thickness * 0.5f};
    const std::size_t n = front.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t m = (k + 1) % n;
        AddFacet(mesh, frontMiddle, front[k], front[m], Vec2(0.5f), uv[k] * 0.8f + Vec2(0.1f),
                 uv[m] * 0.8f + Vec2(0.1f), Vec3(0, 0, -1));
        AddFacet(mesh, backMiddle, back[k], back[m], Vec2(0.5f), uv[k], uv[m], Vec3(0, 0, 1));
        const Vec3 side = glm::normalize(Vec3(Vec2(back[k] + back[m]), 0.0f));
        AddFacet(mesh, front[k], back[k], back[m], uv[k], uv[k], uv[m], side);
        AddFacet(mesh, front[k], back[m], front[m], uv[k], uv[m], uv[m], side);
    }
    mesh.ComputeBounds();
    return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace

std::vector<PieceMesh> BuildCrustFlakes(const Mesh& find, int count, std::uint32_t seed) {
    std::vector<PieceMesh> flakes;
    if (count <= 0 || find.TriangleCount() == 0) return flakes;
    Random random(0xc205700000000000ull ^ seed);
    std::vector<Spot> spots;
    for (const SpotRule rule : kSpotRules) {
        spots = FrontSpots(find, random, rule);
        if (spots.size() >= static_cast<std::size_t>(count)) break;
    }
    if (spots.empty()) return flakes;

    const Vec2 middle{find.bounds.Center()};
    const std::vector<std::size_t> chosen = Spread(spots, static_cast<std::size_t>(count), middle);
    // Each flake as wide as the gap to its nearest neighbour allows, a close pair taking
    // no less than half the typical width.
    const Vec3 size = find.bounds.Size();
    const float largest = std::max({size.x, size.y, size.z});
    std::vector<float> gaps(chosen.size(), 0.6f * largest);
    for (std::size_t a = 0; a < chosen.size(); ++a) {
        for (std::size_t b = 0; b < chosen.size(); ++b) {
            const float d = glm::length(spots[chosen[a]].point - spots[chosen[b]].point);
            if (a != b && d > 0.0f) gaps[a] = std::min(gaps[a], d);
        }
    }
    std::vector<float> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const float typical = sorted[sorted.size() / 2];

    for (std::size_t k = 0; k < chosen.size(); ++k) {
        const Spot& spot = spots[chosen[k]];
        const float gap = std::max(gaps[k], 0.5f * typical);
        const float r = std::clamp(0.5f * gap, 0.004f, 0.15f * largest) * random.Range(0.85f, 1.1f);
        const float thickness = std::max(0.0015f, 0.22f * r);
        PieceMesh flake;
        flake.mesh = FlakeMesh(r, thickness, random, "Crust " + std::to_string(k));
        // Local +z into the find; the flake stands out by most of its thickness.
        const Quat facing = engine::LookRotation(-spot.normal, Vec3(0, 1, 0));
        flake.localRotation = facing * engine::AngleAxis(random.Range(0.0f, 360.0f), Vec3(0, 0, 1));
        flake.localPosition = spot.point + spot.normal * (thickness * 0.2f);
        flakes.push_back(std::move(flake));
    }
    return flakes;
}

}  // namespace content
