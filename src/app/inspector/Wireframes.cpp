/*
 * Turns colliders and recent casts into one flat list of coloured world-space segments, and
 * projects single segments to pixels. Build empties the list and refills it through AddCollider
 * and AddCast, which only append and leave boxes and spheres to AddBox and AddSphere.
 * ProjectSegment uses none of that state: it takes its matrix and screen size from the caller and
 * works on one segment at a time.
 */
#include "app/inspector/Wireframes.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace app::inspector {
namespace {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kLongestCastDrawn = 1000.0f;  // metres: an endless cast is drawn this far
constexpr float kNormalLength = 0.25f;        // metres
constexpr float kMarkSize = 0.05f;            // metres, the cross at a hit
constexpr std::size_t kMostMeshTriangles = 20000;

Vec3 Apply(const Mat4& m, Vec3 p) {
    return Vec3(m * Vec4(p, 1.0f));
}

Vec3 Unit(Vec3 v) {
    const float length = glm::length(v);
    // A zero, infinite or NaN length fails this test and gives the +Z axis, so the division never
    // spreads NaN into the segments.
    return length > 0.0f && std::isfinite(length) ? v / length : Vec3(0.0f, 0.0f, 1.0f);
}

WireKind KindOf(const engine::Collider& collider) {
    // The trigger test comes first, so a trigger attached to a body still gets the Trigger colour.
    if (collider.IsTrigger()) return WireKind::Trigger;
    const engine::Rigidbody* body = collider.AttachedRigidbody();
    if (body == nullptr) return WireKind::Static;
    return body->IsKinematic() ? WireKind::Kinematic : WireKind::Dynamic;
}

}  // namespace

void Wireframes::Build(engine::Engine& engine, bool colliders, bool casts) {
    segments_.clear();
    engine::PhysicsWorld* world = engine.FindSystem<engine::PhysicsWorld>();
    if (world == nullptr) return;
    if (colliders) {
        world->CollectOverlaps(pairs_);
        // These raw pointers are only compared with the colliders visited below, within this call.
        // A collider in several pairs is listed several times, which does no harm because only
        // membership is asked. A pair's side that resolves to null is left out.
        overlapping_.clear();
        for (const engine::ColliderPair& pair : pairs_) {
            if (const engine::Collider* a = pair.a.Get()) overlapping_.push_back(a);
            if (const engine::Collider* b = pair.b.Get()) overlapping_.push_back(b);
        }
        engine.GetScene().ForEach<engine::Collider>([&](const engine::Collider& collider) {
            const bool overlaps = std::find(overlapping_.begin(), overlapping_.end(), &collider) !=
                                  overlapping_.end();
            AddCollider(collider, overlaps ? WireKind::Overlapping : KindOf(collider));
        });
    }
    if (casts) {
        const engine::CastLog& log = world->RecentCasts();
        for (std::size_t i = 0; i < log.Count(); ++i) AddCast(log.Recent(i));
    }
}

void Wireframes::AddCollider(const engine::Collider& collider, WireKind kind) {
    const engine::Transform& transform = collider.GetTransform();
    const Mat4& world = transform.LocalToWorldMatrix();
    switch (collider.Shape()) {
        case engine::ColliderShape::Box: {
            const auto& box = static_cast<const engine::BoxCollider&>(collider);
            // Taking the absolute size changes nothing in the picture: the box is symmetric about
            // its centre, so a negative size would only swap corners.
            AddBox(world, box.Center(), glm::abs(box.Size()), kind);
            break;
        }
        case engine::ColliderShape::Sphere: {
            const auto& sphere = static_cast<const engine::SphereCollider&>(collider);
            // A sphere stays round under uneven scale. With scale (1, -3, 2) and radius 0.5 the
            // largest absolute axis is 3, so it is drawn with radius 1.5; only the centre goes
            // through the full matrix.
            const Vec3 scale = glm::abs(transform.LossyScale());
            const float largest = std::max({scale.x, scale.y, scale.z});
            AddSphere(Apply(world, sphere.Center()), std::abs(sphere.Radius()) * largest, kind);
            break;
        }
        case engine::ColliderShape::Mesh: {
            const auto& meshCollider = static_cast<const engine::MeshCollider&>(collider);
            const engine::Mesh* mesh = meshCollider.GetMesh().get();
            if (mesh == nullptr) break;
            const std::size_t vertices = mesh->positions.size();
            // Integer division drops an incomplete last triangle: 11 indices give 3 triangles. The
            // cap applies to each mesh collider separately and bounds it to 60000 segments, since
            // an edge shared by two triangles is added twice.
            const std::size_t triangles = std::min(mesh->indices.size() / 3, kMostMeshTriangles);
            for (std::size_t t = 0; t < triangles; ++t) {
                const std::uint32_t i[3] = {mesh->indices[3 * t], mesh->indices[3 * t + 1],
                                            mesh->indices[3 * t + 2]};
                // A triangle with an index past the vertex list is skipped, as reading its
                // position would run off the array; the remaining triangles are still drawn.
                if (i[0] >= vertices || i[1] >= vertices || i[2] >= vertices) continue;
                const Vec3 p[3] = {Apply(world, mesh->positions[i[0]]),
                                   Apply(world, mesh->positions[i[1]]),
                                   Apply(world, mesh->positions[i[2]])};
                segments_.push_back({p[0], p[1], kind});
                segments_.push_back({p[1], p[2], kind});
                segments_.push_back({p[2], p[0], kind});
            }
            break;
        }
    }
}

void Wireframes::AddCast(const engine::CastRecord& cast) {
    const Vec3 direction = Unit(cast.direction);
    // The cap applies only to a cast that met nothing: an infinite one ends after 1000 metres,
    // while a hit at 1500 metres is drawn all the way to its hit.
    const float reach = std::min(std::abs(cast.maxDistance), kLongestCastDrawn);
    const float travelled = cast.hit ? cast.hit->distance : reach;
    const Vec3 end = cast.origin + direction * travelled;
    segments_.push_back({cast.origin, end, WireKind::Cast});
    if (cast.kind == engine::CastRecord::Kind::Sphere && cast.radius > 0.0f) {
        AddSphere(cast.origin, cast.radius, WireKind::Cast);
        // For a sphere cast `end` is the centre of the sphere where it stopped, not the point of
        // contact, which is marked separately below.
        AddSphere(end, cast.radius, cast.hit ? WireKind::CastHit : WireKind::Cast);
    }
    if (!cast.hit) return;
    const Vec3 point = cast.hit->point;
    segments_.push_back({point, point + cast.hit->normal * kNormalLength, WireKind::CastHit});
    // Three segments through the hit point, one along each world axis, each twice kMarkSize long:
    // 0.1 metres.
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 offset(0.0f);
        offset[axis] = kMarkSize;
        segments_.push_back({point - offset, point + offset, WireKind::CastHit});
    }
}

void Wireframes::AddBox(const Mat4& world, Vec3 center, Vec3 size, WireKind kind) {
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i choose the side on x, y and z: i = 5 (binary 101) gives (0.5,
        // -0.5, 0.5). The edge loop below relies on this numbering.
        const Vec3 sign((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        corners[i] = Apply(world, center + sign * size);
    }
    // Corners differing in one bit share an edge.
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            // Each edge is added only from the corner whose bit is clear, so it appears once: 8
            // corners times 3 bits, halved, makes 12 segments.
            if ((i & bit) == 0) segments_.push_back({corners[i], corners[i | bit], kind});
        }
    }
}

void Wireframes::AddSphere(Vec3 center, float radius, WireKind kind) {
    // Draws three circles, in the xy, yz and zx planes, of 24 segments each, so a sphere costs 72
    // segments.
    for (int plane = 0; plane < 3; ++plane) {
        const int u = plane;
        const int v = (plane + 1) % 3;
        Vec3 previous = center;
        previous[u] += radius;
        // `previous` starts at angle 0 and k runs up to and including kCircleSegments, so the last
        // segment comes back to the start and closes the circle.
        for (int k = 1; k <= kCircleSegments; ++k) {
            const float angle = kTwoPi * static_cast<float>(k) / kCircleSegments;
            Vec3 next = center;
            next[u] += radius * std::cos(angle);
            next[v] += radius * std::sin(angle);
            segments_.push_back({previous, next, kind});
            previous = next;
        }
    }
}

bool ProjectSegment(const Mat4& viewProjection, Vec3 a, Vec3 b, int widthPixels, int heightPixels,
                    ScreenSegment& out) {
    Vec4 pa = viewProjection * Vec4(a, 1.0f);
    Vec4 pb = viewProjection * Vec4(b, 1.0f);
    // In front of the near plane: z >= -w in OpenGL's clip space.
    const float da = pa.z + pa.w;
    const float db = pb.z + pb.w;
    if (da < 0.0f && db < 0.0f) return false;
    // The cut happens in clip space, before the division by w, because a point behind the eye
    // would come out mirrored. With da = -1 and db = 3 the factor is -1 / -4 = 0.25, so pa moves a
    // quarter of the way to pb, where z + w is 0. At most one of these two cuts runs, as both ends
    // negative has already returned.
    if (da < 0.0f) pa = pa + (pb - pa) * (da / (da - db));
    if (db < 0.0f) pb = pb + (pa - pb) * (db / (db - da));
    // Written as a negated comparison so that NaN is refused along with zero and negative w.
    if (!(pa.w > 0.0f) || !(pb.w > 0.0f)) return false;
    const engine::Vec2 size(static_cast<float>(widthPixels), static_cast<float>(heightPixels));
    // Maps -1..1 to 0..size: x / w = 0.5 on a screen 800 pixels wide gives (0.25 + 0.5) * 800 =
    // 600. Nothing is cut at the screen's edges, so the ends may lie outside it.
    out.a = (engine::Vec2(pa) / pa.w * 0.5f + 0.5f) * size;
    out.b = (engine::Vec2(pb) / pb.w * 0.5f + 0.5f) * size;
    // `out` has been written by now even when this is false, so its contents count only when the
    // function returns true.
    return std::isfinite(out.a.x) && std::isfinite(out.a.y) && std::isfinite(out.b.x) &&
           std::isfinite(out.b.y);
}

}  // namespace app::inspector
