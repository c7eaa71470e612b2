/*
 * Checks generated meshes by measuring them instead of comparing stored vertex lists: whether a
 * surface is closed, how much volume it encloses, which way normals and windings face, how the
 * texture lies on it and how large its bounds are. A table of solids goes through the shared
 * checks first. Single shapes, merging, flat shading, normals, validation and bounds then have
 * tests of their own. Builders duplicate vertices at seams and hard edges, so the closedness check
 * first welds vertices by position and works on the welded numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/graphics/MeshBuilder.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265f;

// Vertex indices welded by position, so that duplicated seam and rim vertices count
// as one point of the surface.
std::vector<int> WeldByPosition(const Mesh& mesh) {
    // Rounded coordinates serve as the key, because floats that should be equal may differ in
    // their last digits.
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> welded(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        // Scaling by 100000 before rounding gives a grid of 0.00001. For example 0.5 and 0.500001
        // become 50000 and 50000.1, and both round to 50000.
        const Vec3 p = mesh.positions[i] * 1.0e5f;
        const auto key = std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
        // emplace adds the key only if it is new and otherwise returns the entry that is there, so
        // every copy of a point gets the number of its first appearance. The size is read before
        // the insertion, which numbers the points 0, 1, 2 and so on.
        welded[i] = ids.emplace(key, static_cast<int>(ids.size())).first->second;
    }
    return welded;
}

// A closed surface with consistent winding uses every edge exactly once in each
// direction; a hole leaves an edge used once, a flipped triangle an edge used twice
// the same way.
::testing::AssertionResult IsClosedAndConsistent(const Mesh& mesh) {
    // The mesh's indices are used below without a range check, so they have to be valid for its
    // positions.
    const std::vector<int> id = WeldByPosition(mesh);
    std::map<std::pair<int, int>, int> directed;
    // Written as t + 2 < size because size - 2 would wrap around for an empty mesh, the type being
    // unsigned.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const int v[3] = {id[mesh.indices[t]], id[mesh.indices[t + 1]], id[mesh.indices[t + 2]]};
        // Corners are compared after welding, so a triangle with two different vertices at one
        // place is caught too. It would otherwise add an edge from a point to itself and confuse
        // the counts below.
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) {
            return ::testing::AssertionFailure() << "degenerate triangle " << t / 3;
        }
        // Counts the edges 0 to 1, 1 to 2 and 2 to 0 of the triangle. A key that is not there yet
        // starts at 0.
        for (int e = 0; e < 3; ++e) ++directed[{v[e], v[(e + 1) % 3]}];
    }
    for (const auto& [edge, count] : directed) {
        if (count != 1) {
            return ::testing::AssertionFailure() << "edge " << edge.first << "-" << edge.second
                                                 << " used " << count << " times in one direction";
        }
        // The neighbour across an edge must run along it the other way. A lone triangle 0, 1, 2
        // fails here at edge 0-1, because no triangle supplies 1-0.
        if (!directed.contains({edge.second, edge.first})) {
            return ::testing::AssertionFailure()
                   << "edge " << edge.first << "-" << edge.second << " has no neighbour";
        }
    }
    return ::testing::AssertionSuccess();
}

// Enclosed volume by the divergence theorem; positive when the faces face outwards.
float SignedVolume(const Mesh& mesh) {
    // Summed in double so that the rounding of many small terms does not pile up.
    double volume = 0.0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.positions[mesh.indices[t]];
        const Vec3 b = mesh.positions[mesh.indices[t + 1]];
        const Vec3 c = mesh.positions[mesh.indices[t + 2]];
        // FrontNormal is twice the triangle's area in length, so dividing by 6 gives a third of
        // area times distance. For the 1 by 2 by 3 box, the face at x = 0.5 has area 6 and
        // contributes 0.5 * 6 / 3 = 1; six such faces make the volume of 6.
        volume += glm::dot((a + b + c) / 3.0f, FrontNormal(a, b, c)) / 6.0;
    }
    return static_cast<float>(volume);
}

// One row of the table of closed shapes. A zero in volume skips the comparison with the ideal
// volume, and a zero in tolerance skips the test of recomputed normals.
struct Solid {
    std::string name;
    MeshPtr mesh;
    float volume;     // of the ideal shape
    float tolerance;  // relative; the tessellation cuts corners
    Bounds bounds;
    // Where the surface's outside is, from a position: the outward normal must point
    // away from this point.
    std::function<Vec3(Vec3)> inside;
};

std::vector<Solid> Solids() {
    // The origin serves for shapes whose whole surface faces away from their centre.
    const auto origin = [](Vec3) { return Vec3(0.0f); };
    // Radius and height along the profile. It starts and ends on the axis, which closes the bottom
    // and the top, and the repeated (0.5, 0) makes the bottom rim a hard edge.
    const Vec2 vase[] = {{0, 0},    {0.5f, 0},     {0.5f, 0}, {0.6f, 0.5f},
                         {0.3f, 1}, {0.35f, 1.5f}, {0, 1.5f}};
    // Some expected values follow from limits in the builders. The coarse sphere asks for 0
    // segments, and its bounds are those of a ring of three points: one at z = 1, the others at x
    // = 0.866 and -0.866 with z = -0.5. The capsule's height includes its caps, so radius 0.5 and
    // height 3 leave a straight part of 2. A height of 1 with radius 1 leaves none, and the result
    // is a whole sphere 2 high.
    return {
        {"box",
         MeshBuilder::Box({1, 2, 3}),
         6.0f,
         1e-5f,
         {{-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}},
         origin},
        {"sphere",
         MeshBuilder::Sphere(1.0f, 32, 24),
         4.0f / 3.0f * kPi,
         0.03f,
         {{-1, -1, -1}, {1, 1, 1}},
         origin},
        {"coarse sphere",
         MeshBuilder::Sphere(1.0f, 0, 0),
         0.0f,
         0.0f,
         {{-0.8660254f, -1, -0.5f}, {0.8660254f, 1, 1}},
         origin},
        {"cylinder",
         MeshBuilder::Cylinder(0.5f, 2.0f, 48),
         kPi * 0.25f * 2.0f,
         0.01f,
         {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
         origin},
        {"cone",
         MeshBuilder::Cone(1.0f, 3.0f, 48),
         kPi * 3.0f / 3.0f,
         0.01f,
         {{-1, -1.5f, -1}, {1, 1.5f, 1}},
         origin},
        {"capsule",
         MeshBuilder::Capsule(0.5f, 3.0f, 32, 12),
         kPi * 0.25f * 2.0f + 4.0f / 3.0f * kPi * 0.125f,
         0.02f,
         {{-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
         origin},
        {"capsule without a straight part",
         MeshBuilder::Capsule(1.0f, 1.0f, 32, 12),
         4.0f / 3.0f * kPi,
         0.03f,
         {{-1, -1, -1}, {1, 1, 1}},
         origin},
        {"torus",
         MeshBuilder::Torus(1.0f, 0.25f, 48, 24),
         2.0f * kPi * kPi * 1.0f * 0.0625f,
         0.02f,
         {{-1.25f, -0.25f, -1.25f}, {1.25f, 0.25f, 1.25f}},
         [](Vec3 p) {
             // The middle of a torus lies in its hole, so the nearest point on the circle of
             // radius 1 inside the tube is used instead. For p = (1.25, 0, 0) that is (1, 0, 0),
             // and the difference points outwards. On the axis the length is zero and normalising
             // would divide by it.
             const Vec3 radial{p.x, 0, p.z};
             return glm::length(radial) > 0 ? glm::normalize(radial) : Vec3(0.0f);
         }},
        {"lathe vase",
         MeshBuilder::Lathe(vase, 32),
         0.0f,
         0.0f,
         {{-0.6f, 0, -0.6f}, {0.6f, 1.5f, 0.6f}},
         [](Vec3) { return Vec3(0, 0.75f, 0); }},
    };
}

TEST(MeshBuilder, SolidsAreClosedConsistentAndFaceOutwards) {
    for (const Solid& s : Solids()) {
        SCOPED_TRACE(s.name);
        const Mesh& mesh = *s.mesh;
        // Comes first and stops the test on failure, because the helpers and loops below index the
        // arrays with the mesh's own indices. The message is evaluated only when the assertion
        // fails, so the empty optional is not dereferenced.
        ASSERT_FALSE(mesh.FindProblem().has_value()) << *mesh.FindProblem();
        ASSERT_EQ(mesh.normals.size(), mesh.VertexCount());
        ASSERT_EQ(mesh.uvs.size(), mesh.VertexCount());
        // An empty mesh would pass the closedness check, having no edge to object to.
        ASSERT_GT(mesh.TriangleCount(), 0u);
        EXPECT_EQ(mesh.PartCount(), 1u);
        EXPECT_TRUE(IsClosedAndConsistent(mesh));

        const float volume = SignedVolume(mesh);
        // A surface turned inside out as a whole is still closed and consistent; only the sign of
        // its volume gives it away.
        EXPECT_GT(volume, 0.0f);
        if (s.volume > 0.0f) {
            EXPECT_NEAR(volume, s.volume, s.volume * s.tolerance);
        }

        for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
            const Vec3 n = mesh.normals[i];
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f) << "vertex " << i;
            ASSERT_GT(glm::dot(n, mesh.positions[i] - s.inside(mesh.positions[i])), 0.0f)
                << "vertex " << i << " normal points inwards";
            ASSERT_GE(mesh.uvs[i].x, 0.0f);
            ASSERT_LE(mesh.uvs[i].x, 1.0f);
            ASSERT_GE(mesh.uvs[i].y, 0.0f);
            ASSERT_LE(mesh.uvs[i].y, 1.0f);
        }
        // Each triangle's winding agrees with the normals of its corners.
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const std::uint32_t* v = &mesh.indices[t];
            const Vec3 face =
                FrontNormal(mesh.positions[v[0]], mesh.positions[v[1]], mesh.positions[v[2]]);
            // All three corners must agree with the face. The strict comparison also rejects a
            // triangle without area, whose front normal is zero.
            for (int k = 0; k < 3; ++k) {
                ASSERT_GT(glm::dot(face, mesh.normals[v[k]]), 0.0f) << "triangle " << t / 3;
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(mesh.bounds.min[axis], s.bounds.min[axis], 1e-5f) << "axis " << axis;
            EXPECT_NEAR(mesh.bounds.max[axis], s.bounds.max[axis], 1e-5f) << "axis " << axis;
        }
    }
}

TEST(MeshBuilder, RecomputedNormalsAgreeWithTheBuiltOnes) {
    for (const Solid& s : Solids()) {
        if (s.tolerance == 0.0f) continue;  // too coarse for faces to match vertex normals
        SCOPED_TRACE(s.name);
        // Works on a copy, so the built normals remain for comparison.
        Mesh copy = *s.mesh;
        copy.ComputeNormals();
        for (std::size_t i = 0; i < copy.VertexCount(); ++i) {
            // A dot product of 0.9 allows about 26 degrees, since averages of flat faces lean away
            // from the normals of the ideal curved surface.
            ASSERT_GT(glm::dot(copy.normals[i], s.mesh->normals[i]), 0.9f) << "vertex " << i;
        }
    }
}

TEST(MeshBuilder, SphereMapsUAroundAndVFromBottomToTopWithADuplicatedSeam) {
    // With 16 segments and 8 rings the count below is 17 * 7 + 2 * 16 = 151 vertices. Both numbers
    // are even, so a vertex lies exactly at uv (0.5, 0.5) for find to hit.
    const int segments = 16;
    const int rings = 8;
    const MeshPtr sphere = MeshBuilder::Sphere(2.0f, segments, rings);
    // Rings off the poles double their seam vertex; each pole has one vertex per
    // segment, at the middle of its triangle's u.
    EXPECT_EQ(sphere->VertexCount(),
              static_cast<std::size_t>((segments + 1) * (rings - 1) + 2 * segments));
    for (std::size_t i = 0; i < sphere->VertexCount(); ++i) {
        // With radius 2, y = -2 gives acos(1) / pi = 0, y = 0 gives 0.5 and y = 2 gives 1. The
        // clamp matters where rounding puts a pole slightly beyond the radius, as acos would
        // return NaN there.
        const Vec3 p = sphere->positions[i];
        const Vec2 uv = sphere->uvs[i];
        // v follows the height: 0 at the bottom pole, 1 at the top.
        EXPECT_NEAR(uv.y, std::acos(std::clamp(-p.y / 2.0f, -1.0f, 1.0f)) / kPi, 1e-4f);
    }
    // The point facing a camera that looks along +z shows the middle of the texture,
    // and u grows to the right seen from there.
    const auto find = [&](Vec2 uv) {
        for (std::size_t i = 0; i < sphere->VertexCount(); ++i) {
            if (glm::length(sphere->uvs[i] - uv) < 1e-5f) return sphere->positions[i];
        }
        // Records the failure and lets the test go on with the origin; a fatal assertion cannot be
        // used in a function that returns a value.
        ADD_FAILURE() << "no vertex at uv " << uv.x << ", " << uv.y;
        return Vec3(0.0f);
    };
    const Vec3 front = find({0.5f, 0.5f});
    EXPECT_NEAR(front.z, -2.0f, 1e-5f);
    EXPECT_GT(find({0.5f + 1.0f / segments, 0.5f}).x, front.x);
    // A pole vertex sits half a segment along u, at 0.5 / 16 = 0.03125 for the first one. The
    // comparison is exact, so poles have to lie on the axis without rounding error.
    EXPECT_EQ(find({0.5f / segments, 0.0f}), Vec3(0, -2, 0));
    EXPECT_EQ(find({1.0f - 0.5f / segments, 1.0f}), Vec3(0, 2, 0));
    // Seam: u = 0 and u = 1 at the same points, on the back.
    for (int k = 1; k < rings; ++k) {
        const float v = static_cast<float>(k) / rings;
        // Exact equality is intended: seam positions that differed even in the last digit could
        // leave a hairline crack.
        EXPECT_EQ(find({0.0f, v}), find({1.0f, v}));
    }
    EXPECT_GT(find({0.0f, 0.5f}).z, 1.99f);
}

TEST(MeshBuilder, QuadAndPlaneAreMappedOnceAcrossTheirFront) {
    const MeshPtr quad = MeshBuilder::Quad({4, 2});
    ASSERT_EQ(quad->VertexCount(), 4u);
    EXPECT_EQ(quad->TriangleCount(), 2u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec3 p = quad->positions[i];
        // The width of 4 runs from x = -2 to 2 and the height of 2 from y = -1 to 1, so the corner
        // (-2, -1) has uv (0, 0) and (2, 1) has (1, 1).
        EXPECT_EQ(quad->uvs[i], Vec2((p.x + 2.0f) / 4.0f, (p.y + 1.0f) / 2.0f));
        EXPECT_EQ(quad->normals[i], Vec3(0, 0, -1));
        EXPECT_EQ(p.z, 0.0f);
    }
    for (std::size_t t = 0; t < quad->indices.size(); t += 3) {
        const Vec3 face =
            FrontNormal(quad->positions[quad->indices[t]], quad->positions[quad->indices[t + 1]],
                        quad->positions[quad->indices[t + 2]]);
        EXPECT_LT(face.z, 0.0f);  // towards a camera looking along +z
    }

    // Five cells by three need 6 * 4 = 24 grid points, and two triangles a cell make 30. The plane
    // lies at y = 0 with u along x and v along z.
    const MeshPtr plane = MeshBuilder::Plane({10, 6}, 5, 3);
    EXPECT_EQ(plane->VertexCount(), 6u * 4u);
    EXPECT_EQ(plane->TriangleCount(), 2u * 5u * 3u);
    EXPECT_FALSE(plane->FindProblem().has_value());
    for (std::size_t i = 0; i < plane->VertexCount(); ++i) {
        const Vec3 p = plane->positions[i];
        EXPECT_NEAR(plane->uvs[i].x, (p.x + 5.0f) / 10.0f, 1e-6f);
        EXPECT_NEAR(plane->uvs[i].y, (p.z + 3.0f) / 6.0f, 1e-6f);
    }
    for (std::size_t t = 0; t < plane->indices.size(); t += 3) {
        const Vec3 face = FrontNormal(plane->positions[plane->indices[t]],
                                      plane->positions[plane->indices[t + 1]],
                                      plane->positions[plane->indices[t + 2]]);
        EXPECT_GT(face.y, 0.0f);
    }
    EXPECT_EQ(plane->bounds.min, Vec3(-5, 0, -3));
    EXPECT_EQ(plane->bounds.max, Vec3(5, 0, 3));
}

TEST(MeshBuilder, BoxFacesEachShowTheWholeTextureUpright) {
    const MeshPtr box = MeshBuilder::Box(Vec3(2.0f));
    // Three faces meet at each of the 8 corners with different normals, so a corner needs three
    // vertices: 8 * 3 = 24.
    ASSERT_EQ(box->VertexCount(), 24u);
    // Relies on the builder's layout: four consecutive vertices a face, beginning at uv (0, 0) and
    // going round by (1, 0), (1, 1) and (0, 1).
    for (std::size_t face = 0; face < 6; ++face) {
        const std::size_t first = face * 4;
        const Vec3 n = box->normals[first];
        // (0, 0) -> (1, 0) runs to the right and (0, 0) -> (0, 1) upwards seen from
        // outside, so up x right is the outward normal (left-handed axes).
        const Vec3 right = box->positions[first + 1] - box->positions[first];
        const Vec3 up = box->positions[first + 3] - box->positions[first];
        EXPECT_EQ(box->uvs[first], Vec2(0, 0));
        EXPECT_EQ(box->uvs[first + 2], Vec2(1, 1));
        EXPECT_EQ(glm::normalize(glm::cross(up, right)), n) << "face " << face;
        // Only the four sides have an upright direction; on the top and bottom, up lies in the
        // horizontal plane.
        if (n.y == 0.0f) {
            EXPECT_GT(up.y, 0.0f) << "side faces stand upright";
        }
    }
}

TEST(MeshBuilder, LatheDuplicatesItsSeamAndMapsVByDistanceAlongTheProfile) {
    // An open tube: up 1 m, then out 3 m.
    const Vec2 profile[] = {{1, 0}, {1, 1}, {4, 1}};
    const int segments = 6;
    const MeshPtr lathe = MeshBuilder::Lathe(profile, segments, "Tube");
    EXPECT_EQ(lathe->name, "Tube");
    ASSERT_EQ(lathe->VertexCount(), 3u * (segments + 1));
    ASSERT_FALSE(lathe->FindProblem().has_value());
    // The profile is 1 + 3 = 4 long, so its middle point is a quarter of the way along although it
    // is the second of three.
    const float expectedV[] = {0.0f, 0.25f, 1.0f};
    for (std::size_t row = 0; row < 3; ++row) {
        // Rows follow the profile, each with segments + 1 vertices because the last one repeats
        // the first with u = 1.
        const std::size_t first = row * (segments + 1);
        const std::size_t last = first + segments;
        EXPECT_EQ(lathe->positions[first], lathe->positions[last]) << "row " << row;
        EXPECT_EQ(lathe->uvs[first], Vec2(0.0f, expectedV[row]));
        EXPECT_EQ(lathe->uvs[last], Vec2(1.0f, expectedV[row]));
        for (std::size_t j = first; j <= last; ++j) {
            const Vec3 p = lathe->positions[j];
            // The distance from the axis must be the profile's x at every step around, and y must
            // be its height.
            EXPECT_NEAR(std::hypot(p.x, p.z), profile[row].x, 1e-5f);
            EXPECT_EQ(p.y, profile[row].y);
        }
    }
    // Going up, the outside is away from the axis; going outwards, it is below. The
    // smooth corner between leans halfway.
    const Vec3 corner = lathe->normals[segments + 1];
    EXPECT_NEAR(corner.y, -std::sqrt(0.5f), 1e-5f);

    // A repeated point makes a hard edge: each copy takes the normal of its own side.
    const Vec2 hard[] = {{1, 0}, {1, 1}, {1, 1}, {4, 1}};
    const MeshPtr edged = MeshBuilder::Lathe(hard, segments);
    // Rows 1 and 2 are the two copies of the corner. Row 1 belongs to the upright wall, whose
    // normal has no y, and row 2 to the flat part, whose normal points straight down.
    EXPECT_NEAR(edged->normals[1 * (segments + 1)].y, 0.0f, 1e-6f);
    EXPECT_NEAR(edged->normals[2 * (segments + 1)].y, -1.0f, 1e-6f);
    // The strip between the two copies has no width, so it must not add triangles.
    EXPECT_EQ(edged->TriangleCount(), lathe->TriangleCount());
}

TEST(MeshBuilder, BadArgumentsGiveSafeMeshes) {
    // One point spans no strip, so there is no surface to build. The result is still a mesh, with
    // bounds of size zero.
    const Vec2 one[] = {{1, 0}};
    const MeshPtr empty = MeshBuilder::Lathe(one);
    EXPECT_EQ(empty->VertexCount(), 0u);
    EXPECT_FALSE(empty->FindProblem().has_value());
    EXPECT_EQ(empty->bounds.Size(), Vec3(0.0f));

    // Negative sizes count as positive, too few segments as the minimum.
    const MeshPtr box = MeshBuilder::Box({-1, 2, -3});
    EXPECT_EQ(box->bounds.Size(), Vec3(1, 2, 3));
    EXPECT_GT(SignedVolume(*box), 0.0f);
    // A radius of -1 counts as 1, and a single segment is raised until the shape encloses a
    // volume.
    const MeshPtr cylinder = MeshBuilder::Cylinder(-1.0f, 1.0f, 1);
    EXPECT_TRUE(IsClosedAndConsistent(*cylinder));
    EXPECT_GT(SignedVolume(*cylinder), 0.0f);
    // A tube wider than the ring is narrowed to it and stays closed.
    const MeshPtr torus = MeshBuilder::Torus(0.5f, 2.0f, 12, 8);
    // The tube radius of 2 is cut to the ring radius of 0.5, which puts the outermost point at 0.5
    // + 0.5 = 1.
    EXPECT_NEAR(torus->bounds.max.x, 1.0f, 1e-5f);
    EXPECT_FALSE(torus->FindProblem().has_value());
}

TEST(MeshBuilder, MergePlacesEachMeshUnderItsTransformAndCanKeepItAsAPart) {
    const MeshPtr box = MeshBuilder::Box(Vec3(1.0f));
    const MeshPtr sphere = MeshBuilder::Sphere(0.5f, 12, 8);
    const MeshInstance parts[] = {
        {box, glm::translate(Mat4(1.0f), Vec3(-2, 0, 0))},
        {nullptr, Mat4(1.0f)},
        // Stretched and mirrored: normals must still face out, unit length.
        {sphere, glm::scale(glm::translate(Mat4(1.0f), Vec3(2, 0, 0)), Vec3(-2, 1, 1))},
    };
    // The entry without a mesh is skipped and makes no part, so the box and the sphere become
    // parts 0 and 1. Mirroring reverses the sphere's winding, and the merge has to turn it back:
    // the closedness check would accept a sphere turned inside out, but the volume check would
    // not.
    const MeshPtr merged = MeshBuilder::Merge(parts, true, "Boat");
    EXPECT_EQ(merged->name, "Boat");
    ASSERT_FALSE(merged->FindProblem().has_value());
    EXPECT_EQ(merged->VertexCount(), box->VertexCount() + sphere->VertexCount());
    ASSERT_EQ(merged->PartCount(), 2u);
    EXPECT_EQ(merged->Part(0).firstIndex, 0u);
    EXPECT_EQ(merged->Part(0).indexCount, box->indices.size());
    EXPECT_EQ(merged->Part(1).firstIndex, box->indices.size());
    EXPECT_EQ(merged->Part(1).indexCount, sphere->indices.size());
    // The box of size 1 centred at x = -2 reaches down to -2.5. The sphere of radius 0.5,
    // stretched twofold around x = 2, reaches up to 3.
    EXPECT_EQ(merged->bounds.min, Vec3(-2.5f, -0.5f, -0.5f));
    EXPECT_NEAR(merged->bounds.max.x, 3.0f, 1e-5f);
    EXPECT_TRUE(IsClosedAndConsistent(*merged));
    // Scaling by -2, 1 and 1 doubles the size of the sphere's volume, and the box adds 1.
    EXPECT_NEAR(SignedVolume(*merged), 1.0f + 2.0f * SignedVolume(*sphere), 1e-3f);
    for (std::size_t i = box->VertexCount(); i < merged->VertexCount(); ++i) {
        const Vec3 n = merged->normals[i];
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
        // The 4 is two factors of 2: a normal is divided by the stretch where a position is
        // multiplied by it, and local.x already contains the multiplication.
        const Vec3 local = merged->positions[i] - Vec3(2, 0, 0);
        // The ellipsoid's outward normal is along (x / 4, y, z).
        EXPECT_GT(glm::dot(n, glm::normalize(Vec3(local.x / 4.0f, local.y, local.z))), 0.999f);
    }

    // Without the flag, the index ranges of all the meshes are joined into one part.
    const MeshPtr single = MeshBuilder::Merge(parts);
    EXPECT_EQ(single->PartCount(), 1u);
    EXPECT_EQ(single->Part(0).indexCount, merged->indices.size());
}

TEST(MeshBuilder, MergeDropsBrokenTrianglesAndFillsMissingAttributes) {
    auto broken = std::make_shared<Mesh>();
    broken->name = "broken";
    // Has neither normals nor uvs. Its first triangle is valid, and its second refers to vertex 9
    // of only three.
    broken->positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    broken->indices = {0, 1, 2, 0, 1, 9};
    ASSERT_TRUE(broken->FindProblem().has_value());
    const MeshInstance parts[] = {{broken, Mat4(1.0f)}};
    const MeshPtr merged = MeshBuilder::Merge(parts);
    EXPECT_FALSE(merged->FindProblem().has_value());
    EXPECT_EQ(merged->TriangleCount(), 1u);
    EXPECT_EQ(merged->uvs.size(), 3u);
    // Up, then right, seen from -z: clockwise there, so the front faces +z.
    EXPECT_EQ(merged->normals[0], Vec3(0, 0, 1));
}

TEST(MeshBuilder, MergeCarriesVertexColoursTimesEachInstancesColour) {
    // Copied into a mesh of its own so that colours can be added to it.
    auto painted = std::make_shared<Mesh>(*MeshBuilder::Quad());
    painted->colors.assign(painted->VertexCount(), {0.5f, 1.0f, 1.0f, 1.0f});
    const MeshPtr plain = MeshBuilder::Box();
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    // The third value of an instance is its colour, which multiplies the mesh's own; left out, it
    // has no effect.
    const MeshInstance parts[] = {
        {painted, Mat4(1.0f), {1.0f, 0.5f, 1.0f, 0.5f}},
        {plain, Mat4(1.0f)},
        {plain, Mat4(1.0f), red},
    };
    const MeshPtr merged = MeshBuilder::Merge(parts);
    ASSERT_FALSE(merged->FindProblem().has_value());
    ASSERT_EQ(merged->colors.size(), merged->VertexCount());
    const std::size_t quad = painted->VertexCount();
    const std::size_t box = plain->VertexCount();
    // Channel by channel: 0.5 * 1, 1 * 0.5, 1 * 1 and 1 * 0.5. Alpha is multiplied like the rest.
    EXPECT_EQ(merged->colors[0], Color({0.5f, 0.5f, 1.0f, 0.5f}));
    // Once one mesh brings colours, the merged array must cover every vertex, so meshes without
    // any are filled in. Vertex 4 is the first of the untinted box, and 4 + 24 + 24 - 1 = 51 is
    // the last of the red one.
    EXPECT_EQ(merged->colors[quad], Color::White()) << "no colours, no tint: white";
    EXPECT_EQ(merged->colors[quad + box + box - 1], red);

    const MeshInstance uncoloured[] = {{plain, Mat4(1.0f)}, {plain, Mat4(1.0f)}};
    EXPECT_TRUE(MeshBuilder::Merge(uncoloured)->colors.empty()) << "nothing to carry";
}

TEST(MeshBuilder, FlatShadedGivesEachTriangleItsOwnVerticesFacingItsFront) {
    // A sphere of two parts, coloured: smooth normals become face normals, the surface
    // (positions, winding, closedness) and the parts stay as they were.
    const MeshPtr sphere = MeshBuilder::Sphere(1.0f, 8, 6);
    const MeshPtr box = MeshBuilder::Box();
    const MeshInstance parts[] = {{sphere, Mat4(1.0f), {0.2f, 0.6f, 0.3f, 1.0f}},
                                  {box, glm::translate(Mat4(1.0f), Vec3(3, 0, 0))}};
    const MeshPtr smooth = MeshBuilder::Merge(parts, true, "Rock");
    const MeshPtr flat = MeshBuilder::FlatShaded(*smooth);
    EXPECT_EQ(flat->name, "Rock");
    EXPECT_EQ(MeshBuilder::FlatShaded(*smooth, "Crag")->name, "Crag");
    ASSERT_FALSE(flat->FindProblem().has_value());
    EXPECT_EQ(flat->TriangleCount(), smooth->TriangleCount());
    // No vertex is shared between triangles any more, since a shared one could hold only one of
    // their normals.
    EXPECT_EQ(flat->VertexCount(), 3 * smooth->TriangleCount());
    ASSERT_EQ(flat->PartCount(), 2u);
    // Triangles keep their order and number, so the index ranges of the parts carry over
    // unchanged.
    EXPECT_EQ(flat->Part(0).indexCount, smooth->Part(0).indexCount);
    EXPECT_EQ(flat->Part(1).firstIndex, smooth->Part(1).firstIndex);
    EXPECT_TRUE(IsClosedAndConsistent(*flat));
    EXPECT_NEAR(SignedVolume(*flat), SignedVolume(*smooth), 1e-4f);
    EXPECT_EQ(flat->bounds.min, smooth->bounds.min);
    EXPECT_EQ(flat->bounds.max, smooth->bounds.max);
    ASSERT_EQ(flat->colors.size(), flat->VertexCount());
    for (std::size_t t = 0; t < flat->TriangleCount(); ++t) {
        // The first vertex of the triangle; its other two are expected directly after it, at a + 1
        // and a + 2.
        const std::uint32_t a = flat->indices[3 * t];
        const Vec3 n = glm::normalize(
            FrontNormal(flat->positions[a], flat->positions[a + 1], flat->positions[a + 2]));
        for (std::uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(flat->indices[3 * t + k], a + k) << "its own vertices, in order";
            EXPECT_GT(glm::dot(flat->normals[a + k], n), 0.9999f) << "triangle " << t;
        }
        // Uvs and colours must come from the same corner of the smooth mesh, found through its
        // index list.
        const std::uint32_t source = smooth->indices[3 * t];
        EXPECT_EQ(flat->uvs[a], smooth->uvs[source]);
        EXPECT_EQ(flat->colors[a], smooth->colors[source]);
    }

    // Broken and degenerate triangles: dropped, or facing up.
    Mesh odd;
    odd.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}};
    // The first triangle refers to vertex 7 of four and is dropped. The second joins three points
    // on the x axis, so it has no area and no direction of its own; it is kept and gets the normal
    // (0, 1, 0).
    odd.indices = {0, 1, 7, 0, 2, 3};
    const MeshPtr cleaned = MeshBuilder::FlatShaded(odd);
    EXPECT_FALSE(cleaned->FindProblem().has_value());
    ASSERT_EQ(cleaned->TriangleCount(), 1u);
    EXPECT_EQ(cleaned->normals[0], Vec3(0, 1, 0));
    EXPECT_TRUE(cleaned->colors.empty());
}

TEST(Mesh, NormalsAreAreaWeightedAndBoundsFollowThePositions) {
    Mesh mesh;
    // Two faces meet at vertex 0: a large one facing +z and a small one facing +x.
    mesh.positions = {{0, 0, 0}, {0, 3, 0}, {3, 0, 0}, {0, 0, 1}, {0, 1, 0}, {5, 5, 5}};
    // The first triangle has area 4.5 and the second 0.5. The third refers to vertex 7 of six and
    // must not affect the normals.
    mesh.indices = {0, 1, 2, 0, 3, 4, 0, 1, 7};
    mesh.ComputeNormals();
    ASSERT_EQ(mesh.normals.size(), 6u);
    EXPECT_EQ(mesh.normals[2], Vec3(0, 0, 1));
    EXPECT_EQ(mesh.normals[3], Vec3(1, 0, 0));
    const Vec3 shared = mesh.normals[0];
    // Adding face normals weighted by area gives vertex 0 the sum (0.5, 0, 4.5) before scaling to
    // unit length, and 4.5 / 0.5 = 9. An unweighted average would give 1.
    EXPECT_NEAR(shared.z / shared.x, 9.0f, 1e-4f);  // areas 4.5 and 0.5
    EXPECT_EQ(mesh.normals[5], Vec3(0, 1, 0));      // on no face
    mesh.ComputeBounds();
    EXPECT_EQ(mesh.bounds.min, Vec3(0, 0, 0));
    // The corner (5, 5, 5) belongs to no triangle: bounds cover all positions, used or not.
    EXPECT_EQ(mesh.bounds.max, Vec3(5, 5, 5));
    EXPECT_EQ(mesh.bounds.Center(), Vec3(2.5f));
}

TEST(Mesh, FindProblemNamesWhatIsWrong) {
    // One way to damage a valid box, with a piece of the message that has to name the damage.
    struct Case {
        const char* what;
        std::function<void(Mesh&)> breakIt;
        const char* fragment;
    };
    // The box has 24 vertices and 36 indices. A part of 36 indices beginning at 6 would end at 42,
    // beyond the list, and a part of 4 indices would cut a triangle in two.
    const Case cases[] = {
        {"normals", [](Mesh& m) { m.normals.pop_back(); }, "normals for"},
        {"uvs", [](Mesh& m) { m.uvs.push_back({}); }, "uvs for"},
        {"colors", [](Mesh& m) { m.colors.assign(3, Color::White()); }, "3 colors for"},
        {"index count", [](Mesh& m) { m.indices.pop_back(); }, "whole number of triangles"},
        {"index", [](Mesh& m) { m.indices[4] = 99; }, "index 4 is 99"},
        {"part",
         [](Mesh& m) {
             m.subMeshes = {{0, 6}, {6, 36}};
         },
         "part 1"},
        {"part cut",
         [](Mesh& m) {
             m.subMeshes = {{0, 4}};
         },
         "part 0"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one damage from hiding the next.
        Mesh mesh = *MeshBuilder::Box();
        c.breakIt(mesh);
        const auto problem = mesh.FindProblem();
        ASSERT_TRUE(problem.has_value()) << c.what;
        EXPECT_NE(problem->find(c.fragment), std::string::npos) << *problem;
        EXPECT_NE(problem->find("'Box'"), std::string::npos) << *problem;
    }
}

// A box moved by a transform is bounded by the smallest world box around its eight moved
// corners: turned, mirrored, stretched and moved alike.
TEST(Bounds, TransformedIsTheWorldBoxAroundTheMovedCorners) {
    const Bounds local{{-1.0f, 0.0f, -0.5f}, {2.0f, 1.5f, 0.25f}};
    // The axis is tilted, so the rotation mixes x, y and z, and each side of the world box depends
    // on more than one local side.
    const Mat4 turned = glm::rotate(Mat4(1.0f), glm::radians(37.0f), Vec3(0.3f, 1.0f, -0.2f));
    const Mat4 cases[] = {Mat4(1.0f), glm::translate(Mat4(1.0f), Vec3(4.0f, -2.0f, 7.0f)), turned,
                          glm::scale(turned, Vec3(-2.0f, 0.5f, 3.0f)),
                          glm::translate(Mat4(1.0f), Vec3(1.0f, 2.0f, 3.0f)) *
                              glm::scale(Mat4(1.0f), Vec3(1.0f, -1.0f, 1.0f))};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Start beyond any corner in these cases, so the first corner replaces both values.
        Vec3 low{1.0e9f};
        Vec3 high{-1.0e9f};
        for (int k = 0; k < 8; ++k) {
            // The 1 in w makes the translation apply; with 0 the corner would be only turned and
            // scaled.
            const Vec3 p = Vec3(cases[i] * Vec4(local.Corner(k), 1.0f));
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        const Bounds world = local.Transformed(cases[i]);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(world.min[axis], low[axis], 1.0e-5f) << "case " << i << " axis " << axis;
            EXPECT_NEAR(world.max[axis], high[axis], 1.0e-5f) << "case " << i << " axis " << axis;
        }
    }
    EXPECT_EQ(local.Corner(0), local.min);
    EXPECT_EQ(local.Corner(7), local.max);
    // Corner 0 takes the minimum on every axis and corner 7 the maximum; corner 2 takes the
    // maximum on y alone.
    EXPECT_EQ(local.Corner(2), Vec3(-1.0f, 1.5f, -0.5f));
}

}  // namespace
}  // namespace engine
