/*
 * Builds meshes for basic shapes, turned profiles, merged instances and flat shading. The shape
 * methods clean their sizes and counts first, then emit vertices and triangles through AddFace,
 * AddLathe and AddDisc, or directly for the plane grid. Round shapes are described as a profile of
 * radius and height that AddLathe sweeps about the y axis. Methods append to one local Mesh, so a
 * piece notes the vertex count before it adds its own and offsets its indices by that. Finish
 * comes last: it computes the bounds and gives the mesh out as shared and const.
 */
#include "engine/graphics/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Narrows to the index type of the mesh; a mesh must therefore stay within 32-bit vertex and index
// counts.
std::uint32_t Index(std::size_t i) {
    return static_cast<std::uint32_t>(i);
}

// The direction of column j of `segments` around the y axis. Column 0 (and every
// multiple of `segments`) points exactly along +z so that seam vertices match bit for
// bit; u grows to the right seen from outside.
Vec3 RingDirection(int j, int segments) {
    // Computed sine of a full turn is not exactly 0 in floats, hence the fixed value. Columns run
    // from +z towards -x: column 1 of 4 is a quarter turn, about (-1, 0, 0).
    if (j % segments == 0) return {0.0f, 0.0f, 1.0f};
    const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
    return {-std::sin(phi), 0.0f, std::cos(phi)};
}

// Appends to the three arrays together so their lengths stay equal; the new vertex's index is the
// position count before the call.
void AddVertex(Mesh& mesh, Vec3 position, Vec3 normal, Vec2 uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
}

void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A flat rectangle from `origin` (its bottom-left corner seen from the front) spanning
// `right` and `up`; uv covers it once.
void AddFace(Mesh& mesh, Vec3 origin, Vec3 right, Vec3 up, Vec3 normal) {
    const std::uint32_t base = Index(mesh.positions.size());
    AddVertex(mesh, origin, normal, {0, 0});
    AddVertex(mesh, origin + right, normal, {1, 0});
    AddVertex(mesh, origin + right + up, normal, {1, 1});
    AddVertex(mesh, origin + up, normal, {0, 1});
    // The winding faces along up x right, and `normal` has to agree with it: right +x with up +y
    // faces -z.
    AddTriangle(mesh, base, base + 1, base + 2);
    AddTriangle(mesh, base, base + 2, base + 3);
}

// One ring of the lathe: profile point (radius, height) with its 2-D normal
// (radial, vertical) and its v.
struct ProfilePoint {
    Vec2 point;
    Vec2 normal;
    float v = 0.0f;
};

// Radii within rounding of the axis (a torus whose tube touches it) lie on it.
float OnAxisRadius(float radius) {
    // Returning exactly 0 lets AddLathe recognise a pole by comparing with zero. Negative rounding
    // errors end up there too.
    return radius > 1e-6f ? radius : 0.0f;
}

// A surface of revolution. A ring off the axis has segments + 1 vertices (the seam
// doubled); a ring on the axis (a pole, a cone's tip) has one vertex per segment, at
// the middle u of its triangle, so that no vertex goes unused. Quads join neighbouring
// rings; next to a pole they are single triangles, and a zero-length profile step (a
// hard edge) gets none.
void AddLathe(Mesh& mesh, std::span<const ProfilePoint> profile, int segments) {
    // Triangles face to the right of the profile's direction, so an outer wall must run upwards to
    // face away from the axis. Callers pass at least 3 segments.
    const float count = static_cast<float>(segments);
    std::vector<std::uint32_t> rowStart(profile.size());
    for (std::size_t k = 0; k < profile.size(); ++k) {
        const ProfilePoint& p = profile[k];
        const float radius = OnAxisRadius(p.point.x);
        const bool pole = radius == 0.0f;
        rowStart[k] = Index(mesh.positions.size());
        // With 8 segments a ring off the axis gets 9 vertices, the last at the first one's place
        // but with u = 1 instead of 0; a pole gets 8.
        for (int j = 0; j < segments + (pole ? 0 : 1); ++j) {
            // A pole vertex takes the direction halfway across its segment for its
            // normal; its position is on the axis either way.
            const Vec3 dir =
                pole ? RingDirection(2 * j + 1, 2 * segments) : RingDirection(j, segments);
            // With 8 segments, the first pole vertex has u = 0.5 / 8 = 0.0625, midway between its
            // triangle's other corners at 0 and 0.125.
            const float u = (static_cast<float>(j) + (pole ? 0.5f : 0.0f)) / count;
            Vec3 normal = dir * p.normal.x + Vec3(0, p.normal.y, 0);
            const float length = glm::length(normal);
            // Profile normals may come in at any length, as Cone's do. A zero one, such as Lathe
            // gives where the profile doubles straight back, becomes +y.
            normal = length > 0.0f ? normal / length : Vec3(0, 1, 0);
            AddVertex(mesh, dir * radius + Vec3(0, p.point.y, 0), normal, {u, p.v});
        }
    }
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        const Vec2 lower{OnAxisRadius(profile[k].point.x), profile[k].point.y};
        const Vec2 upper{OnAxisRadius(profile[k + 1].point.x), profile[k + 1].point.y};
        // Both ends went through OnAxisRadius like the vertices did, so this test and the pole
        // tests agree with the rows laid down above.
        if (lower == upper) continue;
        const bool lowerPole = lower.x == 0.0f;
        const bool upperPole = upper.x == 0.0f;
        // A step along the axis sweeps no area.
        if (lowerPole && upperPole) continue;
        for (std::uint32_t j = 0; j < Index(segments); ++j) {
            const std::uint32_t a = rowStart[k] + j;  // bottom-left seen from outside
            const std::uint32_t b = a + 1;
            const std::uint32_t d = rowStart[k + 1] + j;
            const std::uint32_t c = d + 1;
            // A pole's row has one vertex per segment and no closing one, so the corner j + 1 on
            // the pole's side is left out: b here, c for an upper pole.
            if (lowerPole) {
                AddTriangle(mesh, a, c, d);
            } else if (upperPole) {
                AddTriangle(mesh, a, b, d);
            } else {
                AddTriangle(mesh, a, b, c);
                AddTriangle(mesh, a, c, d);
            }
        }
    }
}

// A flat disc at height y facing up (+y) or down, a fan around its centre, uv planar
// over the whole texture seen from its front.
void AddDisc(Mesh& mesh, float y, float radius, int segments, bool facingUp) {
    const std::uint32_t centre = Index(mesh.positions.size());
    const Vec3 normal = facingUp ? Vec3(0, 1, 0) : Vec3(0, -1, 0);
    // The disc has its own vertices even where a side wall shares the rim, since the two need
    // different normals and uvs at that edge.
    AddVertex(mesh, {0, y, 0}, normal, {0.5f, 0.5f});
    for (int j = 0; j < segments; ++j) {
        const Vec3 dir = RingDirection(j, segments);
        // Seen from above, +x is right and +z up; from below, -x is right.
        const Vec2 uv{0.5f + (facingUp ? dir.x : -dir.x) * 0.5f, 0.5f + dir.z * 0.5f};
        AddVertex(mesh, dir * radius + Vec3(0, y, 0), normal, uv);
    }
    for (std::uint32_t j = 0; j < Index(segments); ++j) {
        const std::uint32_t here = centre + 1 + j;
        // The last triangle wraps back to the first rim vertex. Planar uvs are the same there from
        // both sides, so no doubled seam is needed: 8 segments take 9 vertices with the centre.
        const std::uint32_t next = centre + 1 + (j + 1) % Index(segments);
        if (facingUp) {
            AddTriangle(mesh, centre, here, next);
        } else {
            AddTriangle(mesh, centre, next, here);
        }
    }
}

// Bounds must be computed before the move, because the result is const from then on.
MeshPtr Finish(Mesh&& mesh) {
    mesh.ComputeBounds();
    return std::make_shared<const Mesh>(std::move(mesh));
}

Mesh Named(std::string name) {
    Mesh mesh;
    mesh.name = std::move(name);
    return mesh;
}

// Makes a dimension usable: -2 becomes 2, and NaN or infinity becomes 0, which gives a flat or
// empty shape instead of spreading into the positions.
float Size(float value) {
    return std::isfinite(value) ? std::abs(value) : 0.0f;
}

}  // namespace

// Each face has its own four vertices, 24 in all, so normals stay flat and edges hard.
MeshPtr MeshBuilder::Box(Vec3 size) {
    Mesh mesh = Named("Box");
    const Vec3 s{Size(size.x), Size(size.y), Size(size.z)};
    const Vec3 h = s * 0.5f;
    struct FaceAxes {
        Vec3 normal;
        Vec3 right;
        Vec3 up;
    };
    // Right and up as seen from outside each face.
    const FaceAxes faces[] = {
        {{0, 0, -1}, {s.x, 0, 0}, {0, s.y, 0}}, {{0, 0, 1}, {-s.x, 0, 0}, {0, s.y, 0}},
        {{1, 0, 0}, {0, 0, s.z}, {0, s.y, 0}},  {{-1, 0, 0}, {0, 0, -s.z}, {0, s.y, 0}},
        {{0, 1, 0}, {s.x, 0, 0}, {0, 0, s.z}},  {{0, -1, 0}, {-s.x, 0, 0}, {0, 0, s.z}},
    };
    for (const FaceAxes& f : faces) {
        // For size (2, 4, 6) the -z face has its centre at (0, 0, -3) and its bottom-left corner
        // at (-1, -2, -3).
        const Vec3 centre = f.normal * h;
        AddFace(mesh, centre - f.right * 0.5f - f.up * 0.5f, f.right, f.up, f.normal);
    }
    return Finish(std::move(mesh));
}

MeshPtr MeshBuilder::Quad(Vec2 size) {
    Mesh mesh = Named("Quad");
    const Vec2 s{Size(size.x), Size(size.y)};
    AddFace(mesh, {-s.x * 0.5f, -s.y * 0.5f, 0}, {s.x, 0, 0}, {0, s.y, 0}, {0, 0, -1});
    return Finish(std::move(mesh));
}

// `size.y` is the extent along z. Subdivision counts below 1 become 1, which also keeps the uv
// divisions from dividing by zero.
MeshPtr MeshBuilder::Plane(Vec2 size, int subdivisionsX, int subdivisionsZ) {
    Mesh mesh = Named("Plane");
    const Vec2 s{Size(size.x), Size(size.y)};
    const int nx = std::max(1, subdivisionsX);
    const int nz = std::max(1, subdivisionsZ);
    for (int k = 0; k <= nz; ++k) {
        for (int i = 0; i <= nx; ++i) {
            const Vec2 uv{static_cast<float>(i) / static_cast<float>(nx),
                          static_cast<float>(k) / static_cast<float>(nz)};
            AddVertex(mesh, {(uv.x - 0.5f) * s.x, 0, (uv.y - 0.5f) * s.y}, {0, 1, 0}, uv);
        }
    }
    const std::uint32_t columns = Index(nx) + 1;
    for (std::uint32_t k = 0; k < Index(nz); ++k) {
        for (std::uint32_t i = 0; i < Index(nx); ++i) {
            // Rows hold nx + 1 vertices. With nx = 2, the cell k = 1, i = 0 starts at vertex 3 and
            // gives triangles 3, 4, 7 and 3, 7, 6.
            const std::uint32_t a = k * columns + i;
            AddTriangle(mesh, a, a + 1, a + 1 + columns);
            AddTriangle(mesh, a, a + 1 + columns, a + columns);
        }
    }
    return Finish(std::move(mesh));
}

// Sweeps a half circle from the bottom pole to the top. Two rings is the least that leaves a row
// off the axis; with 2, the middle row is the equator.
MeshPtr MeshBuilder::Sphere(float radius, int segments, int rings) {
    Mesh mesh = Named("Sphere");
    const float r = Size(radius);
    const int n = std::max(2, rings);
    std::vector<ProfilePoint> profile;
    profile.reserve(static_cast<std::size_t>(n) + 1);
    for (int k = 0; k <= n; ++k) {
        const float v = static_cast<float>(k) / static_cast<float>(n);
        const float theta = kPi * v;
        Vec2 normal{std::sin(theta), -std::cos(theta)};
        // Exact end normals put both ends on the axis, where AddLathe makes poles, without the
        // rounding of sin and cos.
        if (k == 0) normal = {0, -1};
        if (k == n) normal = {0, 1};
        profile.push_back({normal * r, normal, v});
    }
    AddLathe(mesh, profile, std::max(3, segments));
    return Finish(std::move(mesh));
}

MeshPtr MeshBuilder::Cylinder(float radius, float height, int segments) {
    Mesh mesh = Named("Cylinder");
    const float r = Size(radius);
    const float h = Size(height) * 0.5f;
    const int n = std::max(3, segments);
    // Two profile points with the same sideways normal make a wall that is smooth around and
    // straight upwards; the discs close it.
    const ProfilePoint side[] = {{{r, -h}, {1, 0}, 0.0f}, {{r, h}, {1, 0}, 1.0f}};
    AddLathe(mesh, side, n);
    AddDisc(mesh, -h, r, n, false);
    AddDisc(mesh, h, r, n, true);
    return Finish(std::move(mesh));
}

MeshPtr MeshBuilder::Cone(float radius, float height, int segments) {
    Mesh mesh = Named("Cone");
    const float r = Size(radius);
    const float fullHeight = Size(height);
    const float h = fullHeight * 0.5f;
    const int n = std::max(3, segments);
    // The side's normal leans up by the slope: perpendicular to (-r, height).
    const Vec2 normal{fullHeight, r};
    const ProfilePoint side[] = {{{r, -h}, normal, 0.0f}, {{0, h}, normal, 1.0f}};
    AddLathe(mesh, side, n);
    AddDisc(mesh, -h, r, n, false);
    return Finish(std::move(mesh));
}

MeshPtr MeshBuilder::Capsule(float radius, float height, int segments, int capRings) {
    Mesh mesh = Named("Capsule");
    const float r = Size(radius);
    // `height` counts the caps: radius 0.5 and height 2 leave c = 0.5. A height below twice the
    // radius gives c = 0, a plain sphere.
    const float c = std::max(0.0f, Size(height) * 0.5f - r);  // half the straight part
    const int rings = std::max(1, capRings);
    const float quarter = kPi * 0.5f * r;  // arc length of a quarter circle
    const float length = 2.0f * quarter + 2.0f * c;
    std::vector<ProfilePoint> profile;
    profile.reserve(2 * static_cast<std::size_t>(rings) + 2);
    // The first half sweeps the bottom cap from 0 to 90 degrees, the second the top cap from 90 to
    // 180. The step between the halves becomes the straight wall, or is skipped by AddLathe when c
    // is 0.
    for (int half = 0; half < 2; ++half) {
        const float centre = half == 0 ? -c : c;
        for (int k = 0; k <= rings; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(rings);
            const float theta = kPi * 0.5f * (static_cast<float>(half) + t);
            Vec2 normal{std::sin(theta), -std::cos(theta)};
            if (half == 0 && k == 0) normal = {0, -1};
            if (half == 1 && k == rings) normal = {0, 1};
            // Both equator rings take the same exact normal, so the wall between them stands
            // upright and joins the caps without a shading edge.
            if ((half == 0 && k == rings) || (half == 1 && k == 0)) normal = {1, 0};
            // v follows arc length so a texture does not stretch on the wall. With radius 0.5 and
            // height 2 the length is about 2.571, and the equators lie at v of about 0.305 and
            // 0.695.
            const float arc = half == 0 ? quarter * t : quarter + 2.0f * c + quarter * t;
            profile.push_back(
                {normal * r + Vec2(0, centre), normal, length > 0.0f ? arc / length : 0.0f});
        }
    }
    AddLathe(mesh, profile, std::max(3, segments));
    return Finish(std::move(mesh));
}

MeshPtr MeshBuilder::Torus(float majorRadius, float minorRadius, int segments, int sides) {
    Mesh mesh = Named("Torus");
    const float major = Size(majorRadius);
    // A tube thicker than the major radius would cross the axis into negative radii: major 1 with
    // minor 3 uses 1, which just touches it.
    const float minor = std::min(Size(minorRadius), major);
    const int n = std::max(3, sides);
    std::vector<ProfilePoint> profile;
    profile.reserve(static_cast<std::size_t>(n) + 1);
    // The profile closes on itself with n + 1 points; the last repeats the first place with v = 1,
    // so the texture wraps without running backwards.
    for (int k = 0; k <= n; ++k) {
        const float v = static_cast<float>(k) / static_cast<float>(n);
        const float theta = 2.0f * kPi * v;
        // Start and end exactly at the lowest point so the seam matches.
        const Vec2 normal = k % n == 0 ? Vec2(0, -1) : Vec2(std::sin(theta), -std::cos(theta));
        profile.push_back({Vec2(major, 0) + normal * minor, normal, v});
    }
    AddLathe(mesh, profile, std::max(3, segments));
    return Finish(std::move(mesh));
}

MeshPtr MeshBuilder::Lathe(std::span<const Vec2> profile, int segments, std::string name) {
    Mesh mesh = Named(std::move(name));
    // One point spans no surface, so the result is a named mesh without vertices. The return also
    // keeps points.size() - 1 below from being 0.
    if (profile.size() < 2) return Finish(std::move(mesh));
    std::vector<ProfilePoint> points(profile.size());
    for (std::size_t k = 0; k < profile.size(); ++k) {
        const Vec2 p = profile[k];
        points[k].point = {std::isfinite(p.x) ? std::max(0.0f, p.x) : 0.0f,
                           std::isfinite(p.y) ? p.y : 0.0f};
    }
    // v by distance along the profile.
    std::vector<float> distance(points.size(), 0.0f);
    float total = 0.0f;
    for (std::size_t k = 1; k < points.size(); ++k) {
        total += glm::length(points[k].point - points[k - 1].point);
        distance[k] = total;
    }
    // The tangent at a point averages the directions of its non-zero neighbouring
    // steps; the outside normal is the tangent turned clockwise.
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Repeating a point makes a hard edge, since each copy sees one real step. For (1, 0), (1,
        // 1), (1, 1), (0, 1) the copies get normals (1, 0) and (0, 1), and v runs 0, 0.5, 0.5, 1.
        Vec2 tangent{0.0f};
        if (k > 0) {
            const Vec2 step = points[k].point - points[k - 1].point;
            if (step != Vec2(0.0f)) tangent += glm::normalize(step);
        }
        if (k + 1 < points.size()) {
            const Vec2 step = points[k + 1].point - points[k].point;
            if (step != Vec2(0.0f)) tangent += glm::normalize(step);
        }
        points[k].normal = {tangent.y, -tangent.x};
        // When the points coincide there is no length to divide by, so v is spread evenly by
        // index.
        points[k].v = total > 0.0f ? distance[k] / total
                                   : static_cast<float>(k) / static_cast<float>(points.size() - 1);
    }
    AddLathe(mesh, points, std::max(3, segments));
    return Finish(std::move(mesh));
}

MeshPtr MeshBuilder::Merge(std::span<const MeshInstance> meshes, bool keepParts, std::string name) {
    Mesh out = Named(std::move(name));
    // Settled in a first pass because colours must cover the whole vertex list: if a later
    // instance is coloured, earlier plain ones need white entries too.
    bool coloured = false;
    for (const MeshInstance& instance : meshes) {
        if (!instance.mesh) continue;
        if (!instance.mesh->colors.empty() || instance.color != Color::White()) coloured = true;
    }
    for (const MeshInstance& instance : meshes) {
        if (!instance.mesh) continue;
        const Mesh& in = *instance.mesh;
        std::vector<Vec3> computedNormals;
        const std::vector<Vec3>* normals = &in.normals;
        // Missing or mismatched normals are rebuilt on a scratch mesh, as the shared input is
        // const. `computedNormals` outlives the copy so that the pointer stays valid for this
        // instance.
        if (in.normals.size() != in.positions.size()) {
            Mesh copy;
            copy.positions = in.positions;
            copy.indices = in.indices;
            copy.ComputeNormals();
            computedNormals = std::move(copy.normals);
            normals = &computedNormals;
        }
        const Mat4& m = instance.transform;
        // The inverse transpose keeps normals perpendicular when the scale differs by axis:
        // scaling x by 2 turns a normal along (1, 1, 0) to (0.5, 1, 0), which is then normalised.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
        // A mirroring transform, such as a scale of -1 on x, turns triangles inside out; swapping
        // two corners below restores their front side.
        const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
        const std::uint32_t base = Index(out.positions.size());
        for (std::size_t i = 0; i < in.positions.size(); ++i) {
            const Vec3 position = Vec3(m * Vec4(in.positions[i], 1.0f));
            Vec3 normal = normalMatrix * (*normals)[i];
            const float length = glm::length(normal);
            // A scale of 0 on an axis has no inverse and gives non-finite normals, which end up
            // here as +y.
            normal = length > 0.0f && std::isfinite(length) ? normal / length : Vec3(0, 1, 0);
            const Vec2 uv = i < in.uvs.size() ? in.uvs[i] : Vec2(0.0f);
            AddVertex(out, position, normal, uv);
            if (coloured) {
                const Color c = i < in.colors.size() ? in.colors[i] : Color::White();
                const Color t = instance.color;
                out.colors.push_back({c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a});
            }
        }
        const std::uint32_t firstIndex = Index(out.indices.size());
        const std::size_t vertexCount = in.positions.size();
        for (std::size_t t = 0; t + 2 < in.indices.size(); t += 3) {
            const std::uint32_t a = in.indices[t];
            const std::uint32_t b = in.indices[t + 1];
            const std::uint32_t c = in.indices[t + 2];
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
            if (mirrored) {
                AddTriangle(out, base + a, base + c, base + b);
            } else {
                AddTriangle(out, base + a, base + b, base + c);
            }
        }
        // An instance becomes one part, whatever parts its own mesh had, and the count covers just
        // the triangles kept. Null meshes add no part, so parts for A, null, C are numbered 0 and
        // 1.
        if (keepParts) {
            out.subMeshes.push_back({firstIndex, Index(out.indices.size()) - firstIndex});
        }
    }
    return Finish(std::move(out));
}

// Gives each kept triangle three vertices of its own with the face's normal, so nothing is
// smoothed across edges. A quad of 4 vertices and 2 triangles comes out with 6 vertices.
MeshPtr MeshBuilder::FlatShaded(const Mesh& mesh, std::string name) {
    Mesh out = Named(name.empty() ? mesh.name : std::move(name));
    const std::size_t vertexCount = mesh.positions.size();
    // A uv or colour array of the wrong length is left unused instead of read past its end; uvs
    // then become (0, 0) and colours stay empty.
    const bool hasUvs = mesh.uvs.size() == vertexCount;
    const bool hasColors = !mesh.colors.empty() && mesh.colors.size() == vertexCount;
    const std::size_t parts = mesh.PartCount();
    out.positions.reserve(mesh.indices.size());
    out.normals.reserve(mesh.indices.size());
    out.uvs.reserve(mesh.indices.size());
    if (hasColors) out.colors.reserve(mesh.indices.size());
    out.indices.reserve(mesh.indices.size());
    for (std::size_t p = 0; p < parts; ++p) {
        const SubMesh part = mesh.Part(p);
        const std::uint32_t firstIndex = Index(out.indices.size());
        // The end is held to the index list, and the sum is taken as size_t, so a part reaching
        // too far stops at the last whole triangle.
        const std::size_t end = std::min<std::size_t>(
            mesh.indices.size(), std::size_t{part.firstIndex} + part.indexCount);
        for (std::size_t t = part.firstIndex; t + 2 < end; t += 3) {
            const std::uint32_t corner[3] = {mesh.indices[t], mesh.indices[t + 1],
                                             mesh.indices[t + 2]};
            if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) {
                continue;
            }
            const Vec3 front = FrontNormal(mesh.positions[corner[0]], mesh.positions[corner[1]],
                                           mesh.positions[corner[2]]);
            const float length = glm::length(front);
            const Vec3 normal =
                length > 1e-20f && std::isfinite(length) ? front / length : Vec3(0, 1, 0);
            const std::uint32_t base = Index(out.positions.size());
            for (const std::uint32_t i : corner) {
                AddVertex(out, mesh.positions[i], normal, hasUvs ? mesh.uvs[i] : Vec2(0.0f));
                if (hasColors) out.colors.push_back(mesh.colors[i]);
            }
            AddTriangle(out, base, base + 1, base + 2);
        }
        // Parts are written even when empty, so their numbers still match the source's materials.
        // A source without parts keeps none, which reads as one part over the whole list.
        if (!mesh.subMeshes.empty()) {
            out.subMeshes.push_back({firstIndex, Index(out.indices.size()) - firstIndex});
        }
    }
    return Finish(std::move(out));
}

}  // namespace engine
