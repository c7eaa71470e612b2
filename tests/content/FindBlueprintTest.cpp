/*
 * Builds blueprints from the shipped catalogue and checks what the game's stages lean on: sound
 * meshes, closed mud and crust pieces, dirt that can be found and washed, mud that hides the find,
 * and the same bytes from the same recipe. Shipped() and ShippedCatalogue() each keep their result
 * for the whole program, and index k means the same find in both. The helpers ahead of the tests
 * do their own geometry on the finished meshes. An ASSERT inside a helper ends that helper, not
 * the test that called it. Tests that vary a recipe change a copy of a definition and build anew.
 */
#include "content/FindBlueprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ContentFixture.h"
#include "content/FindTextures.h"
#include "content/Geometry.h"
#include "engine/graphics/PropertyId.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace content {
namespace {

using engine::Color;
using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

// The shipped catalogue's blueprints, built once for the whole program.
const std::vector<FindBlueprint>& Shipped() {
    // A failed load gives an empty list, over which a range loop does nothing, so the first test
    // asserts that the list has entries. Tests share these blueprints and must not alter them.
    static const std::vector<FindBlueprint> blueprints = [] {
        const CatalogueResult loaded = test::LoadShippedCatalogue();
        return loaded ? BuildFindBlueprints(*loaded.catalogue) : std::vector<FindBlueprint>{};
    }();
    return blueprints;
}
const FindsCatalogue& ShippedCatalogue() {
    // Loads the catalogue separately from Shipped(). Pairing the two by index relies on
    // BuildFindBlueprints keeping the order of the finds.
    static const FindsCatalogue catalogue = [] {
        const CatalogueResult loaded = test::LoadShippedCatalogue();
        return loaded ? *loaded.catalogue : FindsCatalogue{};
    }();
    return catalogue;
}

void ExpectSoundMesh(const Mesh& mesh) {
    EXPECT_EQ(mesh.FindProblem(), std::nullopt) << mesh.name;
    EXPECT_GT(mesh.TriangleCount(), 0u) << mesh.name;
    // These two counts are asserted, not just expected, because the loop below indexes normals and
    // texture coordinates by position number.
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size()) << mesh.name << ": texture coordinates";
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size()) << mesh.name << ": normals";
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        ASSERT_TRUE(std::isfinite(mesh.positions[i].x) && std::isfinite(mesh.positions[i].y) &&
                    std::isfinite(mesh.positions[i].z))
            << mesh.name << " vertex " << i;
        ASSERT_NEAR(glm::length(mesh.normals[i]), 1.0f, 1e-3f) << mesh.name << " vertex " << i;
        // Both ends of the range are allowed, so code that turns a coordinate into a texel has to
        // cope with exactly 1. A NaN fails here too, as its comparisons are false.
        ASSERT_TRUE(mesh.uvs[i].x >= 0.0f && mesh.uvs[i].x <= 1.0f && mesh.uvs[i].y >= 0.0f &&
                    mesh.uvs[i].y <= 1.0f)
            << mesh.name << " vertex " << i << " uv " << mesh.uvs[i].x << ", " << mesh.uvs[i].y;
    }
}

// Every directed edge of a closed, consistently wound surface has its reverse, vertices
// being the same when their positions are.
void ExpectClosedSurface(const Mesh& mesh) {
    using Key = std::tuple<float, float, float>;
    // Numbers the distinct positions, so that triangles with their own copies of a corner still
    // count as joined. The match is exact, with no tolerance: corners meant to meet must hold
    // equal coordinates.
    std::map<Key, int> weld;
    const auto id = [&](std::uint32_t v) {
        const Vec3& p = mesh.positions[v];
        // A position seen before keeps its old number, since emplace leaves an existing entry
        // alone. A new one takes the map's size before insertion: 0, then 1, then 2.
        return weld.emplace(Key{p.x, p.y, p.z}, static_cast<int>(weld.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const int v[3] = {id(mesh.indices[3 * t]), id(mesh.indices[3 * t + 1]),
                          id(mesh.indices[3 * t + 2])};
        // Triangle (0, 1, 2) adds the edges 0-1, 1-2 and 2-0. A neighbour wound the same way runs
        // along the shared side backwards and adds 1-0.
        for (int k = 0; k < 3; ++k) ++edges[{v[k], v[(k + 1) % 3]}];
    }
    int open = 0;
    for (const auto& [edge, count] : edges) {
        const auto reverse = edges.find({edge.second, edge.first});
        // The counts must agree, not merely exist. An edge used twice each way passes, while one
        // used twice one way and once the other is counted open from both directions. A hole's rim
        // has no reverse at all.
        if (reverse == edges.end() || reverse->second != count) ++open;
    }
    EXPECT_EQ(open, 0) << mesh.name << ": edges without a matching reverse edge";
}

// Volume enclosed by a closed mesh, positive when its faces face out.
float SignedVolume(const Mesh& mesh) {
    // Adds up signed tetrahedra between the origin and each triangle; on a closed surface the
    // parts outside it cancel, wherever the origin lies. The corners (1,0,0), (0,1,0), (0,0,1) in
    // that order add -1/6, and with the last two swapped +1/6.
    float volume = 0.0f;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const Vec3& a = mesh.positions[mesh.indices[3 * t]];
        const Vec3& b = mesh.positions[mesh.indices[3 * t + 1]];
        const Vec3& c = mesh.positions[mesh.indices[3 * t + 2]];
        // Front faces wind clockwise seen from the front in these left-handed axes, so
        // the usual right-handed formula comes out with the opposite sign.
        volume -= glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return volume;
}

TEST(FindBlueprint, ShippedFindsHaveSoundMeshesMaterialsAndPieces) {
    const std::vector<FindBlueprint>& blueprints = Shipped();
    const FindsCatalogue& catalogue = ShippedCatalogue();
    // Equal sizes are asserted before the loop, which uses one index for both lists.
    ASSERT_EQ(blueprints.size(), catalogue.finds.size());
    ASSERT_FALSE(blueprints.empty());
    for (std::size_t k = 0; k < blueprints.size(); ++k) {
        const FindBlueprint& blueprint = blueprints[k];
        const FindDefinition& find = catalogue.finds[k];
        SCOPED_TRACE(find.name);
        EXPECT_EQ(blueprint.name, find.name);
        EXPECT_EQ(blueprint.value, find.value);
        EXPECT_EQ(blueprint.customerMessages, find.customerMessages);
        ASSERT_NE(blueprint.mesh, nullptr);
        ExpectSoundMesh(*blueprint.mesh);
        EXPECT_EQ(blueprint.mesh->PartCount(), 1u);
        // Unlike the pieces below, the find's own mesh is not tested for closedness, so just the
        // sign of this sum is used.
        EXPECT_GT(SignedVolume(*blueprint.mesh), 0.0f) << "faces must face out";

        ASSERT_EQ(blueprint.mudPieces.size(), static_cast<std::size_t>(find.mud.pieces));
        ASSERT_EQ(blueprint.crustPieces.size(), static_cast<std::size_t>(find.crust.pieces));
        for (const PieceMesh& piece : blueprint.mudPieces) {
            ASSERT_NE(piece.mesh, nullptr);
            ExpectSoundMesh(*piece.mesh);
            // Closedness comes before the volume check because the signed volume means something
            // definite only for a closed surface.
            ExpectClosedSurface(*piece.mesh);
            EXPECT_GT(SignedVolume(*piece.mesh), 0.0f) << piece.mesh->name;
        }
        for (const PieceMesh& flake : blueprint.crustPieces) {
            ASSERT_NE(flake.mesh, nullptr);
            ExpectSoundMesh(*flake.mesh);
            ExpectClosedSurface(*flake.mesh);
            EXPECT_GT(SignedVolume(*flake.mesh), 0.0f) << flake.mesh->name;
        }

        const std::vector<engine::MaterialPtr> materials = blueprint.Materials();
        ASSERT_EQ(materials.size(), 2u);
        const engine::Material& corrosion = *materials[0];
        ASSERT_TRUE(corrosion.HasColor(engine::properties::kColor));
        ASSERT_TRUE(corrosion.HasColor(engine::properties::kEmissionColor));
        Color rust = find.look.corrosionColor;
        // The material's coat must start fully opaque, so the expected colour takes alpha 1
        // whatever alpha the catalogue's colour has.
        rust.a = 1.0f;
        EXPECT_EQ(corrosion.GetColor(engine::properties::kColor), rust);
        EXPECT_EQ(corrosion.GetColor(engine::properties::kEmissionColor), Color::Black());
        // The corrosion is a coat over the clean base colours.
        EXPECT_EQ(corrosion.Kind(), engine::ShadingKind::LitCoated);
        // Compares pointers: the coat has to lie over the very texture object that the blueprint
        // holds, not over a copy of it.
        EXPECT_EQ(corrosion.GetTexture(engine::properties::kUnderTex), blueprint.baseTexture);
        EXPECT_EQ(corrosion.GetColor(engine::properties::kUnderColor), Color::White());
        const engine::TexturePtr coat = corrosion.GetTexture(engine::properties::kMainTex);
        ASSERT_NE(coat, nullptr);
        EXPECT_NE(coat, blueprint.baseTexture);
        const engine::Material& dirt = *materials[1];
        EXPECT_EQ(dirt.GetTexture(engine::properties::kMainTex), blueprint.dirtTexture);
        ASSERT_NE(blueprint.dirtTexture, nullptr);
        // The later tests count texels and turn texture coordinates into pixels with a fixed 256,
        // so they depend on this size.
        EXPECT_EQ(blueprint.dirtTexture->Width(), 256);
        EXPECT_EQ(blueprint.dirtTexture->Height(), 256);
        EXPECT_TRUE(blueprint.dirtTexture->IsReadable());
        EXPECT_GT(blueprint.dirtTexture->Version(), 0u) << "the dirt texture is uploaded";
        ASSERT_NE(blueprint.mudMaterial, nullptr);
        ASSERT_NE(blueprint.crustMaterial, nullptr);
    }
}

// The washing stage counts texels of non-zero alpha as dirt and marks washed ones with
// alpha 0.001: a find arrives with dirt on most of its surface, clean texels elsewhere,
// and no dirt faint enough to pass for washed.
TEST(FindBlueprint, DirtTexturesHoldDirtAndCleanTexels) {
    for (const FindBlueprint& blueprint : Shipped()) {
        SCOPED_TRACE(blueprint.name);
        int dirty = 0;
        int clean = 0;
        for (const Color& c : blueprint.dirtTexture->Pixels()) {
            // The comparison with zero is exact on purpose. A faint but non-zero texel lands in
            // the other branch and fails against kMinimumDirtAlpha instead of passing for clean.
            if (c.a == 0.0f) {
                ++clean;
            } else {
                ++dirty;
                ASSERT_GE(c.a, kMinimumDirtAlpha);
                ASSERT_LE(c.a, 1.0f);
            }
        }
        // A tenth of 65536 texels is 6553 in whole numbers, so at least 6554 must be dirty.
        EXPECT_GT(dirty, 256 * 256 / 10);
        EXPECT_GT(clean, 0);
    }
}

// The share of the reachable surface under dirt follows the recipe's coverage.
TEST(FindBlueprint, DirtCoversTheShareTheRecipeAsksFor) {
    // A copy, so that changing the coverage leaves the shared catalogue as it was. The seed stays
    // the same in all three builds, which leaves coverage as the one difference between them.
    FindDefinition find = ShippedCatalogue().finds.at(0);
    const auto dirtyTexels = [&](float coverage) {
        find.dirt.coverage = coverage;
        const FindBlueprint blueprint = BuildFindBlueprint(find);
        return std::count_if(blueprint.dirtTexture->Pixels().begin(),
                             blueprint.dirtTexture->Pixels().end(),
                             [](const Color& c) { return c.a != 0.0f; });
    };
    // Full coverage is the yardstick, not the whole texture, because some texels may belong to no
    // reachable surface. If it gave 40000 dirty texels, half coverage would have to give between
    // 19200 and 20800.
    const auto all = static_cast<double>(dirtyTexels(1.0f));
    EXPECT_NEAR(static_cast<double>(dirtyTexels(0.5f)) / all, 0.5, 0.02);
    EXPECT_NEAR(static_cast<double>(dirtyTexels(0.25f)) / all, 0.25, 0.02);
}

// Triangles whose interiors overlap in texture space would wash together: rasterised
// on a fine grid, no grid point lies inside two triangles.
TEST(FindBlueprint, NoTwoPlacesOfAFindShareTexels) {
    // Four grid points along each side of a texel in a 256-wide texture, so overlaps narrower than
    // a texel can be caught as well.
    constexpr int kGrid = 1024;
    constexpr float kInside = 1e-3f;  // barycentric margin: shared edges are not overlaps
    for (const FindBlueprint& blueprint : Shipped()) {
        SCOPED_TRACE(blueprint.name);
        const Mesh& mesh = *blueprint.mesh;
        std::vector<int> owner(static_cast<std::size_t>(kGrid) * kGrid, -1);
        int overlaps = 0;
        for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
            const Vec2 a = mesh.uvs[mesh.indices[3 * t]] * float(kGrid);
            const Vec2 b = mesh.uvs[mesh.indices[3 * t + 1]] * float(kGrid);
            const Vec2 c = mesh.uvs[mesh.indices[3 * t + 2]] * float(kGrid);
            // Twice the signed area. Its sign depends on the winding in texture space and cancels
            // in the weights below, so mirrored triangles work too.
            const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            // The weights are divided by this area, so a flat triangle has to stop the test before
            // that.
            ASSERT_GT(std::abs(area), 0.0f) << "triangle " << t << " has no texture area";
            // Scans just the triangle's bounding box, clipped to the grid: a coordinate of 1
            // scales to 1024, one past the last column, and is brought back to 1023.
            const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
            const int x1 = std::min(kGrid - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
            const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
            const int y1 = std::min(kGrid - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
                    // Barycentric weights of b and c; what is left of 1 belongs to a. For a (0,0),
                    // b (4,0), c (0,4) and p (1.5,0.5) the area is 16, the weights are 0.375 and
                    // 0.125, and a keeps 0.5, so p is inside.
                    const float wb = ((p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y)) / area;
                    const float wc = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / area;
                    if (wb < kInside || wc < kInside || 1.0f - wb - wc < kInside) continue;
                    int& o = owner[static_cast<std::size_t>(x + kGrid * y)];
                    // Counts one overlap for each further triangle on a point. Recording the
                    // newest owner afterwards does not affect the count.
                    if (o >= 0) ++overlaps;
                    o = static_cast<int>(t);
                }
            }
        }
        EXPECT_EQ(overlaps, 0);
    }
}

// Rays from in front of a find, as the washing nozzle casts them at its mesh collider,
// report texture coordinates that land on the find's dirt.
TEST(FindBlueprint, RayHitsOnTheMeshColliderLandOnDirt) {
    for (const FindBlueprint& blueprint : Shipped()) {
        SCOPED_TRACE(blueprint.name);
        // A new engine for each find keeps the collider of the previous one out of the way of
        // these rays.
        engine::Engine engine;
        engine.BuildScene([&](engine::Scene& scene) {
            scene.CreateNode("Find").AddComponent<engine::MeshCollider>(blueprint.mesh);
        });
        engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(engine);
        const engine::Bounds& bounds = blueprint.bounds;
        int hits = 0;
        int onDirt = 0;
        // Steps 1 to 19 of 20 give 361 rays and leave out the borders of the bounds, where a ray
        // would at best graze the find.
        for (int j = 1; j < 20; ++j) {
            for (int i = 1; i < 20; ++i) {
                const Vec3 origin{bounds.min.x + bounds.Size().x * float(i) / 20.0f,
                                  bounds.min.y + bounds.Size().y * float(j) / 20.0f,
                                  bounds.min.z - 1.0f};
                const auto hit = physics.Raycast(origin, Vec3(0, 0, 1), 10.0f);
                // A miss is no failure, since a find need not fill its bounding box. The hit count
                // after the loops makes sure that enough rays landed.
                if (!hit) continue;
                ASSERT_TRUE(hit->hasTextureCoord);
                ++hits;
                // A coordinate of 0.5 gives texel 128; exactly 1 would give 256, so it is held to
                // 255.
                const int x = std::min(255, int(hit->textureCoord.x * 256.0f));
                const int y = std::min(255, int(hit->textureCoord.y * 256.0f));
                // The texel or one beside it: a hit on a chart's very edge may fall on the
                // texel just outside it.
                bool dirty = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        dirty = dirty || blueprint.dirtTexture
                                                 ->GetPixel(std::clamp(x + dx, 0, 255),
                                                            std::clamp(y + dy, 0, 255))
                                                 .a > 0.0f;
                    }
                }
                onDirt += dirty ? 1 : 0;
            }
        }
        // Asserted before the share is judged, because a handful of hits would say little about
        // it.
        ASSERT_GT(hits, 10);
        EXPECT_GT(onDirt, hits / 2) << onDirt << " of " << hits << " hits on dirt";
    }
}

struct Box {
    // Starts inside out, so the first point taken in by min and max sets both corners and no
    // separate flag for an empty box is needed.
    Vec3 min{1e30f};
    Vec3 max{-1e30f};
};

// Whether a ray (origin, unit direction) meets the box at all, ahead of the origin.
bool RayMeetsBox(Vec3 origin, Vec3 direction, const Box& box) {
    // Keeps the stretch of the ray that lies between the box's two planes on each axis in turn.
    // Starting at 0 rules out a box behind the origin, whose far end comes out negative.
    float near = 0.0f;
    float far = 1e30f;
    for (int k = 0; k < 3; ++k) {
        // A ray almost parallel to these planes never crosses them, and dividing by its direction
        // would blow up. It either lies between them all along or misses the box.
        if (std::abs(direction[k]) < 1e-9f) {
            if (origin[k] < box.min[k] || origin[k] > box.max[k]) return false;
            continue;
        }
        float t0 = (box.min[k] - origin[k]) / direction[k];
        float t1 = (box.max[k] - origin[k]) / direction[k];
        // A negative direction reaches the max plane first, so the two distances are put in order.
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    // With x from 2 to 4, y from 1 to 3, the origin at zero and direction (0.6, 0.8, 0), x gives
    // about 3.33 to 6.67 and y gives 1.25 to 3.75. They share 3.33 to 3.75, so the ray meets the
    // box, provided z = 0 lies within it.
    return near <= far;
}

// The mud hides the find: from every vertex of the find and of its crust, rays in 18
// directions all meet mud before they get away.
TEST(FindBlueprint, MudShellEnclosesTheFindAndItsCrust) {
    std::vector<Vec3> directions;
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            for (int z = -1; z <= 1; ++z) {
                // Takes the 6 axis directions and the 8 corner diagonals of a cube. The 12 edge
                // diagonals are left out, and so is the zero vector, which cannot be normalised.
                if ((x != 0) + (y != 0) + (z != 0) == 1 || (x != 0 && y != 0 && z != 0)) {
                    directions.push_back(glm::normalize(Vec3(float(x), float(y), float(z))));
                }
            }
        }
    }
    // Four slanted directions off the cube's symmetries bring the total to 18, in case a gap
    // happens to hide from the regular ones.
    directions.push_back(glm::normalize(Vec3(0.3f, 0.8f, -0.5f)));
    directions.push_back(glm::normalize(Vec3(-0.7f, -0.2f, 0.6f)));
    directions.push_back(glm::normalize(Vec3(0.1f, -0.9f, -0.4f)));
    directions.push_back(glm::normalize(Vec3(0.9f, 0.1f, 0.3f)));
    ASSERT_EQ(directions.size(), 18u);

    for (const FindBlueprint& blueprint : Shipped()) {
        if (blueprint.mudPieces.empty()) continue;
        SCOPED_TRACE(blueprint.name);
        // The shell in the find's space, one triangle list and box per piece.
        Mesh shell;
        std::vector<std::vector<std::size_t>> trianglesOf;
        std::vector<Box> boxes;
        for (const PieceMesh& piece : blueprint.mudPieces) {
            trianglesOf.emplace_back();
            boxes.emplace_back();
            for (std::size_t t = 0; t < piece.mesh->TriangleCount(); ++t) {
                // The index this triangle will have in the shell, so it must be taken before its
                // three corners are appended.
                trianglesOf.back().push_back(shell.indices.size() / 3);
                for (int c = 0; c < 3; ++c) {
                    const Vec3 p =
                        piece.ToFind(piece.mesh->positions[piece.mesh->indices[3 * t + c]]);
                    // The box grows from points already moved into the find's space, the space in
                    // which the rays are cast.
                    boxes.back().min = glm::min(boxes.back().min, p);
                    boxes.back().max = glm::max(boxes.back().max, p);
                    shell.indices.push_back(static_cast<std::uint32_t>(shell.positions.size()));
                    shell.positions.push_back(p);
                }
            }
        }
        std::vector<Vec3> points = blueprint.mesh->positions;
        // The flakes are covered too, so their vertices join the starting points, moved from each
        // flake's own space by ToFind.
        for (const PieceMesh& flake : blueprint.crustPieces) {
            for (const Vec3& p : flake.mesh->positions) points.push_back(flake.ToFind(p));
        }
        int escapes = 0;
        for (std::size_t v = 0; v < points.size(); v += 3) {  // one corner of each facet
            for (const Vec3& d : directions) {
                bool met = false;
                for (std::size_t piece = 0; piece < boxes.size() && !met; ++piece) {
                    // The box test merely saves work: a ray that misses a piece's box cannot hit a
                    // triangle inside it. The loop ends at the first piece met, since one is
                    // enough.
                    if (!RayMeetsBox(points[v], d, boxes[piece])) continue;
                    met = RayMesh(points[v], d, shell, trianglesOf[piece]).has_value();
                }
                // The increment runs just for rays that got away. All of them are counted, but
                // details are printed for the first three, so a badly broken shell does not flood
                // the log.
                if (!met && ++escapes <= 3) {
                    ADD_FAILURE() << "a ray from (" << points[v].x << ", " << points[v].y << ", "
                                  << points[v].z << ") along (" << d.x << ", " << d.y << ", " << d.z
                                  << ") meets no mud";
                }
            }
        }
        EXPECT_EQ(escapes, 0);
        // And the shell stands out past the find's bounds on every side.
        Box all;
        // Joins the boxes of the pieces into one. The comparisons below are strict, so mud level
        // with the find's bounds is not enough.
        for (const Box& box : boxes) {
            all.min = glm::min(all.min, box.min);
            all.max = glm::max(all.max, box.max);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_LT(all.min[k], blueprint.bounds.min[k]) << "axis " << k;
            EXPECT_GT(all.max[k], blueprint.bounds.max[k]) << "axis " << k;
        }
    }
}

// The spatula sweeps the find's front: every flake sits on the find's surface there,
// facing the front, and no two flakes share a spot.
TEST(FindBlueprint, CrustFlakesSitOnTheFindsFront) {
    for (const FindBlueprint& blueprint : Shipped()) {
        SCOPED_TRACE(blueprint.name);
        const Mesh& find = *blueprint.mesh;
        std::vector<std::size_t> all(find.TriangleCount());
        // RayMesh takes the triangles to try as a list of indices; listing them all lets the ray
        // hit the find anywhere.
        for (std::size_t t = 0; t < all.size(); ++t) all[t] = t;
        for (std::size_t k = 0; k < blueprint.crustPieces.size(); ++k) {
            const PieceMesh& flake = blueprint.crustPieces[k];
            SCOPED_TRACE(flake.mesh->name);
            // A flake's own -z axis is its outer side, turned here into the find's space. The
            // limit of -0.25 lets it lean up to about 75 degrees away from straight ahead.
            const Vec3 outward = flake.localRotation * Vec3(0, 0, -1);
            EXPECT_LT(outward.z, -0.25f) << "the flake faces the front";
            // Measured along the flake's own z axis, the same axis as outward before rotation, so
            // it can be compared with the distance found along the ray.
            const float thickness = flake.mesh->bounds.Size().z;
            // Casts from the flake's position back into the find. A hit no farther off than the
            // flake is thick means that the flake rests on the surface and does not float above
            // it.
            const auto below = RayMesh(flake.localPosition, -outward, find, all);
            ASSERT_TRUE(below.has_value()) << "no find under the flake";
            EXPECT_LE(below->distance, thickness);
            const float half = blueprint.bounds.Center().z;
            // Smaller z is nearer the front, so the centre is the farthest back a flake may sit,
            // give or take rounding.
            EXPECT_LE(flake.localPosition.z, half + 1e-4f) << "the flake is on the back half";
            // Looks back at earlier flakes only, so each pair is compared once: five flakes make
            // ten comparisons.
            for (std::size_t j = 0; j < k; ++j) {
                EXPECT_GT(glm::length(flake.localPosition - blueprint.crustPieces[j].localPosition),
                          1e-4f)
                    << "flakes " << j << " and " << k << " share a spot";
            }
        }
    }
}

void ExpectSameMesh(const Mesh& a, const Mesh& b) {
    // Equal position counts are asserted first because the byte comparison of positions reads the
    // length of a from both buffers.
    ASSERT_EQ(a.positions.size(), b.positions.size()) << a.name;
    ASSERT_EQ(a.indices, b.indices) << a.name;
    // Compares bits, not values: the slightest rounding drift fails, and so would 0.0 against
    // -0.0.
    EXPECT_EQ(
        std::memcmp(a.positions.data(), b.positions.data(), a.positions.size() * sizeof(Vec3)), 0);
    EXPECT_EQ(std::memcmp(a.normals.data(), b.normals.data(), a.normals.size() * sizeof(Vec3)), 0);
    EXPECT_EQ(std::memcmp(a.uvs.data(), b.uvs.data(), a.uvs.size() * sizeof(Vec2)), 0);
}

void ExpectSamePieces(const std::vector<PieceMesh>& a, const std::vector<PieceMesh>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        ExpectSameMesh(*a[k].mesh, *b[k].mesh);
        // Position and rotation are checked beside the mesh, since equal meshes could still be
        // placed differently on the find.
        EXPECT_EQ(std::memcmp(&a[k].localPosition, &b[k].localPosition, sizeof(Vec3)), 0);
        EXPECT_EQ(std::memcmp(&a[k].localRotation, &b[k].localRotation, sizeof(engine::Quat)), 0);
    }
}

void ExpectSameTexture(const engine::Texture2D& a, const engine::Texture2D& b) {
    // The pixel counts must match before memcmp reads that many colours from both textures.
    ASSERT_EQ(a.PixelCount(), b.PixelCount());
    EXPECT_EQ(std::memcmp(a.Pixels().data(), b.Pixels().data(), a.PixelCount() * sizeof(Color)), 0)
        << a.Name();
}

TEST(FindBlueprint, BuildsTheSameFindByteForByte) {
    const FindsCatalogue& catalogue = ShippedCatalogue();
    ASSERT_FALSE(catalogue.finds.empty());
    for (std::size_t k = 0; k < catalogue.finds.size(); ++k) {
        SCOPED_TRACE(catalogue.finds[k].name);
        // A second build from the same definition is set against the stored one, so anything that
        // carries over from one build to the next, such as a shared random generator, would show
        // up as a difference.
        const FindBlueprint again = BuildFindBlueprint(catalogue.finds[k]);
        const FindBlueprint& first = Shipped()[k];
        ExpectSameMesh(*first.mesh, *again.mesh);
        ExpectSamePieces(first.mudPieces, again.mudPieces);
        ExpectSamePieces(first.crustPieces, again.crustPieces);
        ExpectSameTexture(*first.dirtTexture, *again.dirtTexture);
        ExpectSameTexture(*first.baseTexture, *again.baseTexture);
        ExpectSameTexture(*first.corrosionMaterial->GetTexture(engine::properties::kMainTex),
                          *again.corrosionMaterial->GetTexture(engine::properties::kMainTex));
    }
}

// Another seed gives another find: other dirt, other mud, other crust.
TEST(FindBlueprint, TheSeedShapesDirtMudAndCrust) {
    FindDefinition find = ShippedCatalogue().finds.at(0);
    const FindBlueprint first = BuildFindBlueprint(find);
    // The seed sits in the dirt recipe, yet the mud and the crust must change with it as well, so
    // this single step has to alter all three.
    find.dirt.seed += 1;
    const FindBlueprint second = BuildFindBlueprint(find);
    // One differing byte is enough here; how much the dirt changes is not judged.
    EXPECT_NE(std::memcmp(first.dirtTexture->Pixels().data(), second.dirtTexture->Pixels().data(),
                          first.dirtTexture->PixelCount() * sizeof(Color)),
              0);
    ASSERT_FALSE(first.mudPieces.empty());
    // The first piece stands for the rest: a mud piece is told apart by where it lies, a flake by
    // how it is turned.
    EXPECT_NE(first.mudPieces[0].localPosition, second.mudPieces[0].localPosition);
    ASSERT_FALSE(first.crustPieces.empty());
    EXPECT_NE(first.crustPieces[0].localRotation, second.crustPieces[0].localRotation);
}

}  // namespace
}  // namespace content
