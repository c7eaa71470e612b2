/*
 * Wraps a set of points in a shell of mud broken into `count` pieces. CubeGrid lays quads over a
 * cube's surface, SeedDirections picks a direction per piece, and Partition hands the quads out to
 * the pieces. BuildMudShell then places the quad corners at the distances PlaneBox gives, adds
 * noise to the outer side and closes a piece with walls where it meets another. Corners are known
 * by lattice index throughout, so pieces that meet compute the same points there.
 */
#include "content/MudShell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <tuple>
#include <utility>

#include "content/Geometry.h"
#include "content/ValueNoise3.h"
#include "engine/services/Random.h"

namespace content {
namespace {

using engine::Mesh;
using engine::Random;
using engine::Vec2;
using engine::Vec3;

// The 26 directions of a cube's faces, edges and corners: the planes that bound the
// shell's core.
std::array<Vec3, 26> PlaneDirections() {
    std::array<Vec3, 26> directions{};
    std::size_t k = 0;
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            for (int z = -1; z <= 1; ++z) {
                // The zero vector cannot be normalized; leaving it out of the 27 combinations
                // fills the 26 slots exactly.
                if (x == 0 && y == 0 && z == 0) continue;
                directions[k++] = glm::normalize(
                    Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
            }
        }
    }
    return directions;
}

// Distance from the middle to the boundary of the plane box along unit direction d,
// with every plane pushed out by `margin`.
class PlaneBox {
public:
    PlaneBox(std::span<const Vec3> points, Vec3 middle) : directions_(PlaneDirections()) {
        for (std::size_t k = 0; k < directions_.size(); ++k) {
            // The farthest the points reach along this direction. Starting from 0 keeps the middle
            // itself within the planes.
            float support = 0.0f;
            for (const Vec3& p : points)
                support = std::max(support, glm::dot(directions_[k], p - middle));
            supports_[k] = support;
        }
    }

    float Reach(Vec3 d, float margin) const {
        float reach = std::numeric_limits<float>::max();
        for (std::size_t k = 0; k < directions_.size(); ++k) {
            // A plane at distance s is met at s / along. With support 2 and margin 0.5, a plane
            // faced squarely is met at 2.5 and one at 45 degrees at about 3.54; the smallest wins.
            // Planes edge-on or behind are skipped, which also avoids dividing by zero.
            const float along = glm::dot(directions_[k], d);
            if (along > 1e-4f) reach = std::min(reach, (supports_[k] + margin) / along);
        }
        return reach;
    }

private:
    std::array<Vec3, 26> directions_;
    std::array<float, 26> supports_{};
};

// The shell's surface is a cube's surface divided into n x n quads per face and blown
// up onto the shell. Quad corners are points of the integer lattice [0, n]^3, so quads of
// neighbouring faces share their corners exactly.
struct Quad {
    std::array<int, 4> corners;  // lattice indices, in order around the quad
    Vec3 direction;              // unit direction of its middle from the shell's middle
    // Two faces to an axis: face / 2 is the axis, and even faces lie at lattice 0, odd ones at n.
    int face;
    int i;
    int j;
};

class CubeGrid {
public:
    explicit CubeGrid(int n) : n_(n) {
        for (int face = 0; face < 6; ++face) {
            const int axis = face / 2;
            const int fixed = face % 2 == 0 ? 0 : n;
            const int ua = (axis + 1) % 3;
            const int va = (axis + 2) % 3;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    Quad quad{};
                    // Together the offsets walk (0,0), (1,0), (1,1), (0,1), so corners c and c + 1
                    // share an edge, as EdgeKey expects.
                    const int du[] = {0, 1, 1, 0};
                    const int dv[] = {0, 0, 1, 1};
                    Vec3 sum{0.0f};
                    for (int c = 0; c < 4; ++c) {
                        std::array<int, 3> lattice{};
                        lattice[static_cast<std::size_t>(axis)] = fixed;
                        lattice[static_cast<std::size_t>(ua)] = i + du[c];
                        lattice[static_cast<std::size_t>(va)] = j + dv[c];
                        quad.corners[static_cast<std::size_t>(c)] =
                            LatticeIndex(lattice[0], lattice[1], lattice[2]);
                        sum += Direction(quad.corners[static_cast<std::size_t>(c)]);
                    }
                    quad.direction = glm::normalize(sum);
                    quad.face = face;
                    quad.i = i;
                    quad.j = j;
                    quads_.push_back(quad);
                }
            }
        }
        // Waits until the quads are complete, since EdgeKey reads them. The surface is closed, so
        // an edge gets exactly two quads, also where two cube faces meet.
        for (std::size_t q = 0; q < quads_.size(); ++q) {
            for (int c = 0; c < 4; ++c) edges_[EdgeKey(q, c)].push_back(q);
        }
    }

    int N() const { return n_; }
    const std::vector<Quad>& Quads() const { return quads_; }

    Vec3 Direction(int lattice) const {
        // Undoes LatticeIndex, then maps 0..n to -1..1. With n = 6, index 296 is (2, 0, 6), or
        // (-1/3, -1, 1) before normalizing. The point must lie on the cube's surface: the centre
        // of an even lattice would give the zero vector.
        const int side = n_ + 1;
        const int x = lattice % side;
        const int y = (lattice / side) % side;
        const int z = lattice / (side * side);
        const auto coord = [&](int v) {
            return 2.0f * static_cast<float>(v) / static_cast<float>(n_) - 1.0f;
        };
        return glm::normalize(Vec3(coord(x), coord(y), coord(z)));
    }

    // The quad across edge c (corners c and c + 1) of quad q.
    std::size_t Across(std::size_t q, int c) const {
        for (const std::size_t other : edges_.at(EdgeKey(q, c))) {
            if (other != q) return other;
        }
        return q;
    }

private:
    int LatticeIndex(int x, int y, int z) const {
        const int side = n_ + 1;
        return x + side * (y + side * z);
    }
    std::pair<int, int> EdgeKey(std::size_t q, int c) const {
        // Sorted, because the two quads on an edge may run along it in opposite directions yet
        // must find the same entry.
        const int a = quads_[q].corners[static_cast<std::size_t>(c)];
        const int b = quads_[q].corners[static_cast<std::size_t>((c + 1) % 4)];
        return {std::min(a, b), std::max(a, b)};
    }

    int n_;
    std::vector<Quad> quads_;
    std::map<std::pair<int, int>, std::vector<std::size_t>> edges_;
};

// `count` directions spread evenly over the sphere (a Fibonacci spiral), turned at
// random and nudged a little each.
std::vector<Vec3> SeedDirections(int count, Random& random) {
    const engine::Quat turn = engine::EulerToQuat(
        {random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f)});
    const float golden = 3.14159265358979f * (3.0f - std::sqrt(5.0f));
    std::vector<Vec3> seeds;
    for (int k = 0; k < count; ++k) {
        // Heights are the middles of equal bands: 0.75, 0.25, -0.25 and -0.75 for a count of 4.
        const float y = 1.0f - 2.0f * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
        const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float angle = golden * static_cast<float>(k);
        Vec3 d{std::cos(angle) * ring, y, std::sin(angle) * ring};
        // Shrinks as the seeds crowd together: 0.175 for 4 seeds, 0.07 for 25.
        const float nudge = 0.35f / std::sqrt(static_cast<float>(count));
        d += Vec3(random.Range(-nudge, nudge), random.Range(-nudge, nudge),
                  random.Range(-nudge, nudge));
        seeds.push_back(glm::normalize(turn * d));
    }
    return seeds;
}

// Which piece each quad belongs to: every piece starts at the quad nearest its seed and
// grows over neighbouring quads, nearest to its seed first, so that every piece is one
// connected patch and none is empty.
std::vector<int> Partition(const CubeGrid& grid, const std::vector<Vec3>& seeds) {
    const std::vector<Quad>& quads = grid.Quads();
    std::vector<int> owner(quads.size(), -1);
    using Entry = std::tuple<float, int, std::size_t>;  // cost, piece, quad
    // std::greater puts the lowest cost on top; equal costs fall back to the piece and then the
    // quad index, so ties have a fixed order.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    for (std::size_t s = 0; s < seeds.size(); ++s) {
        std::size_t nearest = 0;
        float best = std::numeric_limits<float>::max();
        for (std::size_t q = 0; q < quads.size(); ++q) {
            // The cost is 0 when aligned and 2 when opposite. Quads taken by earlier seeds are
            // passed over so that pieces start apart, which needs at least as many quads as seeds.
            const float cost = 1.0f - glm::dot(quads[q].direction, seeds[s]);
            if (owner[q] < 0 && cost < best) {
                best = cost;
                nearest = q;
            }
        }
        owner[nearest] = static_cast<int>(s);
        open.emplace(0.0f, static_cast<int>(s), nearest);
    }
    std::vector<bool> expanded(quads.size(), false);
    while (!open.empty()) {
        const auto [cost, piece, q] = open.top();
        open.pop();
        // Several pieces can queue a quad before it is settled: the cheapest entry takes it and
        // the others' are dropped here. The next test drops repeats from the same piece, which can
        // reach a quad from more than one neighbour.
        if (owner[q] >= 0 && owner[q] != piece) continue;
        if (expanded[q]) continue;
        owner[q] = piece;
        expanded[q] = true;
        for (int c = 0; c < 4; ++c) {
            const std::size_t next = grid.Across(q, c);
            if (owner[next] >= 0) continue;
            const Vec3 seed = seeds[static_cast<std::size_t>(piece)];
            open.emplace(1.0f - glm::dot(quads[next].direction, seed), piece, next);
        }
    }
    // The surface is connected, so with at least one seed growth reaches every quad. No -1 is
    // left, and the caller can index by owner.
    return owner;
}

}  // namespace

std::vector<PieceMesh> BuildMudShell(std::span<const Vec3> enclosed, int count,
                                     std::uint32_t seed) {
    std::vector<PieceMesh> pieces;
    if (count <= 0 || enclosed.empty()) return pieces;
    Vec3 low{std::numeric_limits<float>::max()};
    Vec3 high{std::numeric_limits<float>::lowest()};
    for (const Vec3& p : enclosed) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const Vec3 middle = (low + high) * 0.5f;
    const float largest = std::max({high.x - low.x, high.y - low.y, high.z - low.z}) * 0.5f;
    // For points 2 across at most, `largest` is 1, giving margin 0.154, lumps 0.0924 and inside
    // 0.0539. The inner face must stay below the core, so `inside` has to be less than `margin`;
    // the 0.004 keeps both above 0 even for a single point.
    const float margin = 0.004f + 0.15f * largest;  // between the find and the shell's core
    const float lumps = 0.6f * margin;              // how far lumps rise above the core
    const float inside = 0.35f * margin;            // the inner face, above the find

    const PlaneBox box(enclosed, middle);
    const ValueNoise3 noise(seed ^ 0x30d5e11u);
    // Aims at about 12 quads a piece, as 6 * n * n is 12 * count when n is sqrt(2 * count). A
    // count of 50 gives n = 10 and 600 quads; counts up to 18 get 6, and those above 60 get 12.
    const int n =
        std::clamp(static_cast<int>(std::ceil(std::sqrt(2.0f * static_cast<float>(count)))), 6, 12);
    const CubeGrid grid(n);
    Random random(0x30d0000000000000ull ^ seed);
    const std::vector<int> owner = Partition(grid, SeedDirections(count, random));

    // Noise is read by direction, not by position, so the pattern of lumps does not stretch with
    // the size of the find.
    const auto outerPoint = [&](int lattice) {
        const Vec3 d = grid.Direction(lattice);
        return middle + d * (box.Reach(d, margin) + lumps * noise.Fractal(d * 2.3f, 2));
    };
    const auto innerPoint = [&](int lattice) {
        const Vec3 d = grid.Direction(lattice);
        return middle + d * box.Reach(d, inside);
    };

    std::vector<Mesh> meshes(static_cast<std::size_t>(count));
    const std::vector<Quad>& quads = grid.Quads();
    const float cell = 1.0f / static_cast<float>(n);
    for (std::size_t q = 0; q < quads.size(); ++q) {
        const Quad& quad = quads[q];
        Mesh& mesh = meshes[static_cast<std::size_t>(owner[q])];
        std::array<Vec3, 4> outer{};
        std::array<Vec3, 4> inner{};
        for (std::size_t c = 0; c < 4; ++c) {
            outer[c] = outerPoint(quad.corners[c]);
            inner[c] = innerPoint(quad.corners[c]);
        }
        // A cube face spans the unit texture square: with n = 6, the quad at i = 2, j = 3 starts
        // at about (0.33, 0.5).
        const Vec2 base{static_cast<float>(quad.i) * cell, static_cast<float>(quad.j) * cell};
        const std::array<Vec2, 4> uv{base, base + Vec2(cell, 0), base + Vec2(cell),
                                     base + Vec2(0, cell)};
        AddFacet(mesh, outer[0], outer[1], outer[2], uv[0], uv[1], uv[2], quad.direction);
        AddFacet(mesh, outer[0], outer[2], outer[3], uv[0], uv[2], uv[3], quad.direction);
        AddFacet(mesh, inner[0], inner[1], inner[2], uv[0], uv[1], uv[2], -quad.direction);
        AddFacet(mesh, inner[0], inner[2], inner[3], uv[0], uv[2], uv[3], -quad.direction);
        const Vec3 outerMiddle = (outer[0] + outer[1] + outer[2] + outer[3]) * 0.25f;
        for (int c = 0; c < 4; ++c) {
            // Quads of one piece join without a wall. Where the owner changes, both pieces build
            // their own, since they are separate meshes; a count of 1 gives no walls.
            if (owner[grid.Across(q, c)] == owner[q]) continue;
            // A broken edge: a wall from the outer face down to the inner face.
            const auto a = static_cast<std::size_t>(c);
            const auto b = static_cast<std::size_t>((c + 1) % 4);
            // Points from the quad's middle towards the edge, away from the piece's own material.
            const Vec3 out = (outer[a] + outer[b]) * 0.5f - outerMiddle;
            AddFacet(mesh, outer[a], outer[b], inner[b], {0, 1}, {1, 1}, {1, 0}, out);
            AddFacet(mesh, outer[a], inner[b], inner[a], {0, 1}, {1, 0}, {0, 0}, out);
        }
    }

    for (std::size_t k = 0; k < meshes.size(); ++k) {
        Mesh& mesh = meshes[k];
        Vec3 sum{0.0f};
        for (const Vec3& p : mesh.positions) sum += p;
        // The average of the vertices becomes the mesh's origin. Storing it as localPosition puts
        // the piece back in its place in the shell.
        const Vec3 centre =
            sum / static_cast<float>(std::max<std::size_t>(1, mesh.positions.size()));
        for (Vec3& p : mesh.positions) p -= centre;
        mesh.name = "Mud " + std::to_string(k);
        // Bounds are taken after the shift, or they would be off by `centre`, and before the mesh
        // is moved from below.
        mesh.ComputeBounds();
        PieceMesh piece;
        piece.localPosition = centre;
        piece.mesh = std::make_shared<const Mesh>(std::move(mesh));
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

}  // namespace content
