#include "engine/physics/internal/Casts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletMath.h"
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

}  // namespace

struct Casts::Query {
    btVector3 from;
    btVector3 to;
    std::uint32_t mask = 0;
    bool closedForms = true;
    btScalar best = 1.0f;  // fraction of the cast at the nearest hit so far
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
    // Where the cast enters a node's bounds, as a fraction; -1 when it misses them or
    // enters beyond the best hit so far.
    const auto entryOf = [&](const btDbvtNode& node) -> btScalar {
        const btVector3 lo = node.volume.Mins() - grow;
        const btVector3 hi = node.volume.Maxs() + grow;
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

void Casts::SweepObject(Query& query, const btConvexShape& sphere,
                        btCollisionObject& object) const {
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
                       int slot, const btCollisionShape& shape, const btTransform& pose) const {
    if (slot < 0 || !state_.Sees(static_cast<std::uint32_t>(slot), query.mask)) return;
    const btTransform from(btQuaternion::getIdentity(), query.from);
    const btTransform to(btQuaternion::getIdentity(), query.to);
    SweepCallback callback(query.best);
    btCollisionWorld::objectQuerySingle(&sphere, from, to, &object, &shape, pose, callback, 0.0f);
    if (!callback.hit) return;
    query.best = callback.m_closestHitFraction;
    query.slot = slot;
    query.point = callback.point;
    query.normal = callback.normal;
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
