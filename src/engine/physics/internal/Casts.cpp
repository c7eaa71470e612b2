#include "engine/physics/internal/Casts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/MeshView.h"
#include "engine/physics/internal/RayShapes.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vec3 FacingNormal(Vec3 normal, Vec3 direction) {
    const float length = glm::length(normal);
    if (!(length > 1e-12f)) return -direction;
    normal /= length;
    return glm::dot(normal, direction) > 0.0f ? -normal : normal;
}

// The library's ray test for one shape: keeps a hit nearer than the cast's best so far.
struct RayCallback : btCollisionWorld::RayResultCallback {
    explicit RayCallback(btScalar best) { m_closestHitFraction = best; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (!(r.m_hitFraction < m_closestHitFraction)) return m_closestHitFraction;
        hit = true;
        m_closestHitFraction = r.m_hitFraction;
        triangle = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    bool hit = false;
    int triangle = -1;
    btVector3 normal{0, 0, 0};
};

// The library's sweep of a sphere against one shape. Touching at the start means the
// sphere already overlaps the shape: it is passed by.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    explicit SweepCallback(btScalar best) { m_closestHitFraction = best; }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        if (!(r.m_hitFraction > 0.0f)) return m_closestHitFraction;
        if (!(r.m_hitFraction < m_closestHitFraction)) return m_closestHitFraction;
        hit = true;
        m_closestHitFraction = r.m_hitFraction;
        point = r.m_hitPointLocal;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    bool hit = false;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// How near a triangle must come to a sphere's path for the library's sweep to be able to
// meet it: the sphere's radius, the mesh's margin, the distance at which the sweep calls
// two shapes touching (a millimetre) and an allowance for rounding, thousands of times
// what single precision loses over the longest cast. A triangle farther than this from
// every point of the path up to a fraction cannot be met before it.
constexpr btScalar kSweepTouching = 0.001f;   // metres
constexpr btScalar kSweepAllowance = 0.004f;  // metres

// Where the segment from `a` along `d` (fractions 0 to `end`) runs inside the box from `lo`
// to `hi`, as fractions; false when it misses the box.
bool ClipToBox(const btVector3& a, const btVector3& d, btScalar end, const btVector3& lo,
               const btVector3& hi, btScalar& enter, btScalar& leave) {
    enter = 0.0f;
    leave = end;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        const btScalar inverse = 1.0f / d[i];
        btScalar t0 = (lo[i] - a[i]) * inverse;
        btScalar t1 = (hi[i] - a[i]) * inverse;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (!(enter <= leave)) return false;
    }
    return true;
}

// The first fraction t of the path at which a sphere of radius r centred at a + t * v
// touches the triangle p[0..2], that is, the first time the path enters the triangle
// grown by r (its faces pushed out, its edges rounded into cylinders, its corners into
// balls); a value above 1 when it never does. Worked in double precision, and each test
// of where a touch falls is taken widely, so that rounding can only make it earlier: it
// never comes after the true first touch.
double FirstTouch(const glm::dvec3& a, const glm::dvec3& v, const glm::dvec3 (&p)[3], double r) {
    constexpr double kNever = 2.0;
    constexpr double kWide = 1e-6;  // of a triangle's or an edge's own size
    const double rr = r * r;
    double first = kNever;
    // Ball around a corner, or the cylinder around an edge (`d` its direction, 0 for a
    // corner): where the path, seen across `d`, first comes within r of `base`.
    const auto enter = [&](const glm::dvec3& base, const glm::dvec3& d, double dd, double& t) {
        glm::dvec3 m = a - base;
        glm::dvec3 w = v;
        if (dd > 0.0) {
            m -= d * (glm::dot(m, d) / dd);
            w -= d * (glm::dot(w, d) / dd);
        }
        const double c = glm::dot(m, m) - rr;
        if (c <= 0.0) {
            t = 0.0;
            return true;
        }
        const double qa = glm::dot(w, w);
        const double qb = glm::dot(m, w);
        if (!(qa > 0.0) || qb >= 0.0) return false;  // not coming nearer
        const double disc = qb * qb - qa * c;
        if (disc < 0.0) return false;
        t = std::max(0.0, (-qb - std::sqrt(disc)) / qa);
        return true;
    };
    for (int i = 0; i < 3; ++i) {
        double t = 0.0;
        if (enter(p[i], glm::dvec3(0.0), 0.0, t)) first = std::min(first, t);
        const glm::dvec3& from = p[i];
        const glm::dvec3 d = p[(i + 1) % 3] - from;
        const double dd = glm::dot(d, d);
        if (dd > 0.0 && enter(from, d, dd, t)) {
            const double along = glm::dot(a + v * t - from, d) / dd;
            if (along >= -kWide && along <= 1.0 + kWide) first = std::min(first, t);
        }
    }
    // The faces, pushed out by r on either side.
    const glm::dvec3 e0 = p[1] - p[0];
    const glm::dvec3 e1 = p[2] - p[0];
    const glm::dvec3 n = glm::cross(e0, e1);
    const double nn = glm::dot(n, n);
    if (nn > 0.0) {
        const double length = std::sqrt(nn);
        const glm::dvec3 unit = n / length;
        const double s0 = glm::dot(a - p[0], unit);
        const double sv = glm::dot(v, unit);
        double t = -1.0;
        if (std::abs(s0) <= r) {
            t = 0.0;
        } else if (s0 * sv < 0.0) {
            t = (std::abs(s0) - r) / std::abs(sv);
        }
        if (t >= 0.0) {
            // Where the path then stands over the triangle's plane, in the triangle's own
            // terms (each corner's share).
            const glm::dvec3 q = a + v * t - p[0];
            const double u1 = glm::dot(glm::cross(q, e1), n) / nn;
            const double u2 = glm::dot(glm::cross(e0, q), n) / nn;
            if (u1 >= -kWide && u2 >= -kWide && u1 + u2 <= 1.0 + kWide) first = std::min(first, t);
        }
    }
    return first;
}

// The library's own try of one triangle against the swept sphere, its hit kept here
// rather than passed on.
struct TriangleTry : btTriangleConvexcastCallback {
    using btTriangleConvexcastCallback::btTriangleConvexcastCallback;
    btScalar reportHit(const btVector3& /*normal*/, const btVector3& /*point*/, btScalar at,
                       int /*part*/, int /*index*/) override {
        hit = true;
        fraction = at;
        return at;
    }
    bool hit = false;
    btScalar fraction = 1.0f;
};

// A mesh of just one triangle, for the library's sweep to report that triangle's hit
// exactly as it does among all the mesh's triangles.
class OneTriangle final : public MeshView {
public:
    OneTriangle(const btConcaveShape& mesh, const btVector3 (&corners)[3], int part, int index)
        : MeshView(mesh),
          corners_{corners[0], corners[1], corners[2]},
          part_(part),
          index_(index) {}
    void processAllTriangles(btTriangleCallback* callback, const btVector3& /*aabbMin*/,
                             const btVector3& /*aabbMax*/) const override {
        btVector3 corners[3] = {corners_[0], corners_[1], corners_[2]};
        callback->processTriangle(corners, part_, index_);
    }
    const char* getName() const override { return "OneTriangle"; }

private:
    btVector3 corners_[3];
    int part_;
    int index_;
};

}  // namespace

// Gathers, in the mesh's own order, the triangles that a sphere of radius `reach` on the
// path (in the mesh's space) touches before fraction `until`, with where it first does.
struct Casts::NearPath : btTriangleCallback {
    NearPath(std::vector<SweepCandidate>& into, const btVector3& start, const btVector3& path,
             btScalar reach, btScalar until)
        : out(into),
          from(start),
          along(path),
          grow(reach, reach, reach),
          end(until),
          a(start.x(), start.y(), start.z()),
          v(path.x(), path.y(), path.z()),
          r(reach) {}
    void processTriangle(btVector3* triangle, int part, int index) override {
        btVector3 lo = triangle[0];
        btVector3 hi = triangle[0];
        for (int i = 1; i < 3; ++i) {
            lo.setMin(triangle[i]);
            hi.setMax(triangle[i]);
        }
        btScalar enter = 0.0f;
        btScalar leave = 0.0f;
        if (!ClipToBox(from, along, end, lo - grow, hi + grow, enter, leave)) return;
        const glm::dvec3 corners[3] = {{triangle[0].x(), triangle[0].y(), triangle[0].z()},
                                       {triangle[1].x(), triangle[1].y(), triangle[1].z()},
                                       {triangle[2].x(), triangle[2].y(), triangle[2].z()}};
        const double touch = FirstTouch(a, v, corners, r);
        if (touch > static_cast<double>(end)) return;
        out.push_back({{triangle[0], triangle[1], triangle[2]},
                       part,
                       index,
                       static_cast<int>(out.size()),
                       // Rounded down, so that it stays at or before the touch.
                       std::nextafter(static_cast<btScalar>(touch), 0.0f)});
    }
    std::vector<SweepCandidate>& out;
    btVector3 from;
    btVector3 along;
    btVector3 grow;
    btScalar end;
    glm::dvec3 a;
    glm::dvec3 v;
    double r;
};

struct Casts::Query {
    btVector3 from;
    btVector3 to;
    std::uint32_t mask = 0;
    bool closedForms = true;
    bool trimTriangles = true;  // sweeps past meshes try only the triangles near the path
    btScalar best = 1.0f;       // fraction of the cast at the nearest hit so far
    int slot = -1;
    int triangle = -1;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// ---- Searching ------------------------------------------------------------------------------

template <class Test>
void Casts::Walk(const Query& query, btScalar expand, Test&& test) {
    const btVector3 delta = query.to - query.from;
    btVector3 inverse(0, 0, 0);
    for (int i = 0; i < 3; ++i) inverse[i] = delta[i] != 0.0f ? 1.0f / delta[i] : 0.0f;
    const btVector3 grow(expand, expand, expand);
    // Where the cast enters bounds, as a fraction; -1 when it misses them or enters
    // beyond the best hit so far.
    const auto entryOfBounds = [&](const btVector3& min, const btVector3& max) -> btScalar {
        const btVector3 lo = min - grow;
        const btVector3 hi = max + grow;
        btScalar enter = 0.0f;
        btScalar leave = query.best;
        for (int i = 0; i < 3; ++i) {
            if (delta[i] == 0.0f) {
                if (query.from[i] < lo[i] || query.from[i] > hi[i]) return -1.0f;
                continue;
            }
            btScalar t0 = (lo[i] - query.from[i]) * inverse[i];
            btScalar t1 = (hi[i] - query.from[i]) * inverse[i];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) return -1.0f;
        }
        return enter;
    };
    const auto entryOf = [&](const btDbvtNode& node) {
        return entryOfBounds(node.volume.Mins(), node.volume.Maxs());
    };
    // Depth first, the nearer child on top: the first hits come early and prune the rest.
    const auto push = [&](const btDbvtNode* a, const btDbvtNode* b) {
        const btScalar ea = a != nullptr ? entryOf(*a) : -1.0f;
        const btScalar eb = b != nullptr ? entryOf(*b) : -1.0f;
        if (ea >= 0.0f && eb >= 0.0f && ea < eb) {
            pending_.push_back({b, eb});
            pending_.push_back({a, ea});
            return;
        }
        if (ea >= 0.0f) pending_.push_back({a, ea});
        if (eb >= 0.0f) pending_.push_back({b, eb});
    };
    pending_.clear();
    push(state_.broadphase.m_sets[0].m_root, state_.broadphase.m_sets[1].m_root);
    while (!pending_.empty()) {
        const Pending next = pending_.back();
        pending_.pop_back();
        if (next.entry > query.best) continue;
        if (next.node->isleaf()) {
            const auto* proxy = static_cast<const btDbvtProxy*>(next.node->data);
            // The tree may hold a moving body in larger bounds than its own.
            const btScalar entry = entryOfBounds(proxy->m_aabbMin, proxy->m_aabbMax);
            if (entry < 0.0f || entry > query.best) continue;
            test(*static_cast<btCollisionObject*>(proxy->m_clientObject));
            continue;
        }
        push(next.node->childs[0], next.node->childs[1]);
    }
}

template <class Test>
void Casts::EveryObject(Test&& test) {
    for (ColliderRecord& rec : state_.colliders) {
        if (rec.object != nullptr) test(*rec.object);
    }
    for (BodyRecord& rec : state_.bodies) {
        if (rec.rigid != nullptr) test(*rec.rigid);
    }
}

// ---- Rays ---------------------------------------------------------------------------------

std::optional<RaycastHit> Casts::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                         std::uint32_t mask, Search search) {
    Vec3 unit;
    float length = 0.0f;
    if (!CastArguments("Raycast", origin, direction, maxDistance, unit, length)) {
        return std::nullopt;
    }
    Query query;
    query.from = ToBt(origin);
    query.to = ToBt(origin + unit * length);
    query.mask = mask;
    const auto test = [&](btCollisionObject& object) { RayObject(query, object); };
    query.closedForms = search != Search::EveryColliderGeneralTests;
    if (search == Search::Broadphase) {
        Walk(query, 0.0f, test);
    } else {
        EveryObject(test);
    }
    if (query.slot < 0) return std::nullopt;

    const ColliderRecord& rec = state_.colliders[static_cast<std::size_t>(query.slot)];
    RaycastHit hit;
    hit.distance = length * query.best;
    hit.point = origin + unit * hit.distance;
    hit.collider = rec.collider;
    Vec3 normal = ToVec3(query.normal);
    if (query.triangle >= 0 && rec.mesh != nullptr && rec.object != nullptr) {
        // Map the hit back into the mesh exactly as the shape was placed and scaled.
        const btTransform& pose = rec.object->getWorldTransform();
        const Vec3 meshPoint = ToVec3(pose.invXform(ToBt(hit.point))) / rec.scale;
        hit.hasTextureCoord = rec.mesh->TextureCoordAt(query.triangle, meshPoint, hit.textureCoord);
        hit.triangleIndex = rec.mesh->SourceTriangle(query.triangle);
        Vec3 corners[3];
        for (int i = 0; i < 3; ++i) {
            corners[i] = ToVec3(pose * ToBt(rec.mesh->Corner(query.triangle, i) * rec.scale));
        }
        normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
    }
    hit.normal = FacingNormal(normal, unit);
    return hit;
}

void Casts::RayObject(Query& query, btCollisionObject& object) const {
    const int own = object.getUserIndex();
    if (own >= 0) {
        RayShape(query, object, own, *object.getCollisionShape(), object.getWorldTransform());
        return;
    }
    ForEachPart(*object.getCollisionShape(), object.getWorldTransform(),
                [&](int /*index*/, const btCollisionShape& part, const btTransform& pose) {
                    RayShape(query, object, part.getUserIndex(), part, pose);
                });
}

void Casts::RayShape(Query& query, btCollisionObject& object, int slot,
                     const btCollisionShape& shape, const btTransform& pose) const {
    if (slot < 0 || !state_.Sees(static_cast<std::uint32_t>(slot), query.mask)) return;
    if (query.closedForms) {
        RayShapeHit closed;
        bool tested = false;
        bool hit = false;
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const auto& box = static_cast<const btBoxShape&>(shape);
            hit = RayBox(query.from, query.to, box.getHalfExtentsWithMargin(), pose, query.best,
                         closed);
            tested = true;
        } else if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            const auto& sphere = static_cast<const btSphereShape&>(shape);
            hit = RaySphere(query.from, query.to, pose.getOrigin(), sphere.getRadius(), query.best,
                            closed);
            tested = true;
        }
        if (tested) {
            // Nearer than the best so far; an equally near one keeps the first found.
            if (hit && closed.fraction < query.best) {
                query.best = closed.fraction;
                query.slot = slot;
                query.triangle = -1;
                query.normal = closed.normal;
            }
            return;
        }
    }
    const btTransform from(btQuaternion::getIdentity(), query.from);
    const btTransform to(btQuaternion::getIdentity(), query.to);
    RayCallback callback(query.best);
    btCollisionWorld::rayTestSingle(from, to, &object, &shape, pose, callback);
    if (!callback.hit) return;
    query.best = callback.m_closestHitFraction;
    query.slot = slot;
    query.triangle = shape.isConcave() ? callback.triangle : -1;
    query.normal = callback.normal;
}

// ---- Spheres ------------------------------------------------------------------------------

std::optional<RaycastHit> Casts::SphereCast(Vec3 origin, float radius, Vec3 direction,
                                            float maxDistance, std::uint32_t mask, Search search) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        WarnOnce(badRadiusWarned_, "SphereCast: radius " + std::to_string(radius) +
                                       " is not a finite size; it counts as " +
                                       (std::isfinite(radius) ? "its magnitude" : "0"));
        radius = std::isfinite(radius) ? -radius : 0.0f;
    }
    if (radius == 0.0f) return Raycast(origin, direction, maxDistance, mask, search);
    Vec3 unit;
    float length = 0.0f;
    if (!CastArguments("SphereCast", origin, direction, maxDistance, unit, length)) {
        return std::nullopt;
    }
    const btSphereShape sphere(radius);
    Query query;
    query.from = ToBt(origin);
    query.to = ToBt(origin + unit * length);
    query.mask = mask;
    query.trimTriangles = search != Search::EveryColliderGeneralTests;
    const auto test = [&](btCollisionObject& object) { SweepObject(query, sphere, object); };
    if (search == Search::Broadphase) {
        Walk(query, radius, test);
    } else {
        EveryObject(test);
    }
    if (query.slot < 0) return std::nullopt;
    RaycastHit hit;
    hit.distance = length * query.best;
    hit.point = ToVec3(query.point);
    hit.normal = FacingNormal(ToVec3(query.normal), unit);
    hit.collider = state_.colliders[static_cast<std::size_t>(query.slot)].collider;
    return hit;
}

void Casts::SweepObject(Query& query, const btConvexShape& sphere, btCollisionObject& object) {
    const int own = object.getUserIndex();
    if (own >= 0) {
        SweepShape(query, sphere, object, own, *object.getCollisionShape(),
                   object.getWorldTransform());
        return;
    }
    ForEachPart(*object.getCollisionShape(), object.getWorldTransform(),
                [&](int /*index*/, const btCollisionShape& part, const btTransform& pose) {
                    SweepShape(query, sphere, object, part.getUserIndex(), part, pose);
                });
}

void Casts::SweepShape(Query& query, const btConvexShape& sphere, btCollisionObject& object,
                       int slot, const btCollisionShape& shape, const btTransform& pose) {
    if (slot < 0 || !state_.Sees(static_cast<std::uint32_t>(slot), query.mask)) return;
    const btTransform from(btQuaternion::getIdentity(), query.from);
    const btTransform to(btQuaternion::getIdentity(), query.to);
    SweepCallback callback(query.best);
    if (query.trimTriangles && shape.getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        SweepMesh(query, sphere, object, static_cast<const btConcaveShape&>(shape), pose, callback);
    } else {
        btCollisionWorld::objectQuerySingle(&sphere, from, to, &object, &shape, pose, callback,
                                            0.0f);
    }
    if (!callback.hit) return;
    query.best = callback.m_closestHitFraction;
    query.slot = slot;
    query.point = callback.point;
    query.normal = callback.normal;
}

// The library's sweep against a triangle mesh tries, in the mesh's own order, every
// triangle in the bounds of the whole path (for a long cast across a turned mesh, nearly
// all of them), each try an iterative distance search run to its end even beyond the
// nearest hit so far; its answer is the nearest hit of all, the first tried of equally
// near ones. Here the same tries, the library's own, go to the triangles that come within
// reach of the path before the nearest hit so far, nearest first, and stop as soon as
// every triangle left begins beyond it; the deciding triangle is then handed to the
// library's sweep alone, so the answer is the library's to the bit.
void Casts::SweepMesh(const Query& query, const btConvexShape& sphere, btCollisionObject& object,
                      const btConcaveShape& mesh, const btTransform& pose,
                      btCollisionWorld::ConvexResultCallback& callback) {
    const btScalar before = callback.m_closestHitFraction;
    const btTransform toMesh = pose.inverse();
    const btVector3 start = toMesh * query.from;
    const btVector3 path = toMesh * query.to - start;
    const btScalar reach = sphere.getMargin() + mesh.getMargin() + kSweepTouching + kSweepAllowance;
    const btVector3 grow(reach, reach, reach);

    // Only the stretch of the path within reach of the mesh's bounds can meet it.
    btVector3 meshMin;
    btVector3 meshMax;
    mesh.getAabb(btTransform::getIdentity(), meshMin, meshMax);
    btScalar enter = 0.0f;
    btScalar leave = 0.0f;
    if (!ClipToBox(start, path, before, meshMin - grow, meshMax + grow, enter, leave)) return;
    btVector3 lo = start + path * enter;
    btVector3 hi = lo;
    const btVector3 out = start + path * leave;
    lo.setMin(out);
    hi.setMax(out);
    lo -= grow;
    hi += grow;
    candidates_.clear();
    NearPath near(candidates_, start, path, reach, before);
    mesh.processAllTriangles(&near, lo, hi);
    std::sort(candidates_.begin(), candidates_.end(),
              [](const SweepCandidate& a, const SweepCandidate& b) {
                  return a.entry < b.entry || (a.entry == b.entry && a.order < b.order);
              });

    const btConvexShape* cast = &sphere;
    const btTransform from(btQuaternion::getIdentity(), query.from);
    const btTransform to(btQuaternion::getIdentity(), query.to);
    const SweepCandidate* winner = nullptr;
    btScalar best = before;
    for (const SweepCandidate& candidate : candidates_) {
        if (candidate.entry > best) break;
        TriangleTry attempt(cast, from, to, pose, mesh.getMargin());
        attempt.m_hitFraction = BT_LARGE_FLOAT;
        btVector3 corners[3] = {candidate.corners[0], candidate.corners[1], candidate.corners[2]};
        attempt.processTriangle(corners, candidate.part, candidate.index);
        // A sphere already touching the triangle at the start passes it by.
        if (!attempt.hit || !(attempt.fraction > 0.0f)) continue;
        if (attempt.fraction < best ||
            (attempt.fraction == best && winner != nullptr && candidate.order < winner->order)) {
            winner = &candidate;
            best = attempt.fraction;
        }
    }
    if (winner == nullptr) return;
    const OneTriangle deciding(mesh, winner->corners, winner->part, winner->index);
    btCollisionWorld::objectQuerySingle(cast, from, to, &object, &deciding, pose, callback, 0.0f);
}

// ---- Arguments ----------------------------------------------------------------------------

bool Casts::CastArguments(const char* what, Vec3 origin, Vec3 direction, float maxDistance,
                          Vec3& unit, float& length) {
    const float directionLength = glm::length(direction);
    if (!Finite(origin) || !Finite(direction) || !(directionLength > 1e-12f) ||
        std::isnan(maxDistance)) {
        WarnOnce(badCastWarned_,
                 std::string(what) +
                     ": the origin, direction or distance is not usable (a zero or "
                     "non-finite direction, or a non-finite origin or distance); it hits "
                     "nothing. Later such casts are not reported.");
        return false;
    }
    if (!(maxDistance > 0.0f)) return false;
    unit = direction / directionLength;
    length = std::min(maxDistance, PhysicsWorld::kMaxCastDistance);
    return true;
}

void Casts::WarnOnce(bool& warned, const std::string& message) {
    if (warned) return;
    warned = true;
    state_.engine.Log().Warning(message);
}

}  // namespace engine
