#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/ConvexOverlap.h"
#include "engine/physics/internal/MeshShape.h"
#include "engine/physics/internal/TriggerEvents.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

// Broadphase groups. Triggers pair with nothing in the simulation: their overlaps are
// tested on their own after each step. Bodies without a solid collider are in no group.
constexpr int kGroupDynamic = 1 << 0;
constexpr int kGroupStatic = 1 << 1;
constexpr int kGroupKinematic = 1 << 2;
constexpr int kGroupTrigger = 1 << 3;
constexpr int kMaskDynamic = kGroupDynamic | kGroupStatic | kGroupKinematic;
constexpr int kMaskStatic = kGroupDynamic;
constexpr int kMaskKinematic = kGroupDynamic;

constexpr float kBodylessRadius = 0.1f;   // metres: the sphere a body without shape turns like
constexpr float kTriggerMargin = 0.001f;  // metres: how far outside a trigger's shape counts
constexpr float kHullMargin = 0.004f;     // metres: rounding of dynamic convex hulls
constexpr float kMinScale = 1e-6f;        // a node scaled to nothing keeps this much
constexpr int kSolverIterations = 6;      // contact solver passes per step

constexpr float kDegreesPerRadian = 57.29577951308232f;

enum class Role : std::uint8_t {
    Inert,      // no usable shape (a mesh collider without mesh)
    Part,       // solid collider of a dynamic body: part of the body's shape
    Static,     // solid collider without a body: follows its node
    Kinematic,  // solid collider of a kinematic body: follows its node, pushes bodies
    Trigger,    // any trigger: follows its node
};

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vec3 SafeScale(Vec3 s) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(s[i])) s[i] = 1.0f;
        if (std::abs(s[i]) < kMinScale) s[i] = std::copysign(kMinScale, s[i]);
    }
    return s;
}

bool ScaleDiffers(Vec3 a, Vec3 b) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > 1e-6f * (std::abs(a[i]) + std::abs(b[i]))) return true;
    }
    return false;
}

btTransform NodeFrame(const Transform& t) {
    return btTransform(ToBt(t.Rotation()), ToBt(t.Position()));
}

// Where a collider's shape sits: its local centre through the node's full matrix, turned
// by the node's world rotation (the shape itself carries the scale).
btTransform ShapeFrame(const Transform& t, Vec3 localCenter) {
    const Vec3 origin(t.LocalToWorldMatrix() * Vec4(localCenter, 1.0f));
    return btTransform(ToBt(t.Rotation()), ToBt(origin));
}

std::string NodeName(const Component& c) {
    return "'" + c.GetNode().Name() + "'";
}

}  // namespace

class PhysicsWorld::Impl {
public:
    explicit Impl(Engine& engine)
        : engine_(engine),
          dispatcher_(&config_),
          world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        // Static colliders and triggers are moved only by this world, which refreshes
        // their bounds itself.
        world_.setForceUpdateAllAabbs(false);
        // Tuned for many small pieces flying apart rather than for tall stacks: fewer
        // solver passes, every contact solved in one batch, new pairs found once per step.
        world_.getSolverInfo().m_numIterations = kSolverIterations;
        world_.getSimulationIslandManager()->setSplitIslands(false);
        broadphase_.m_deferedcollide = true;
        candidates_.reserve(64);
        castCandidates_.reserve(64);
        leaves_.reserve(16);
        stack_.reserve(128);
        structureVersion_ = engine.GetScene().StructureVersion();
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    ~Impl() { RemoveEverything(); }

    // ---- Components coming and going -------------------------------------------------

    void AddCollider(Collider& collider) {
        if (collider.slot_ >= 0) return;
        const std::uint32_t slot = AllocCollider();
        ColliderRecord& rec = colliders_[slot];
        rec.collider = Ref<Collider>(collider);
        rec.live = true;
        collider.slot_ = static_cast<int>(slot);
        rec.body = ResolveBody(collider);
        MarkCollider(slot);
        Flush();
    }

    void RemoveCollider(Collider& collider) {
        if (collider.slot_ < 0) return;
        const auto slot = static_cast<std::uint32_t>(collider.slot_);
        triggers_.Remove(slot);
        ColliderRecord& rec = colliders_[slot];
        const int body = rec.role == Role::Part ? rec.body : -1;
        if (body >= 0) DetachBody(body);
        TearDown(rec);
        rec = ColliderRecord{};
        freeColliders_.push_back(slot);
        collider.slot_ = -1;
        if (body >= 0) AttachBody(body);
    }

    void ColliderDestroyed(Collider& collider) { triggers_.DeliverNowFor(collider); }

    void ColliderChanged(Collider& collider) {
        if (collider.slot_ < 0) return;
        MarkCollider(static_cast<std::uint32_t>(collider.slot_));
        Flush();
    }

    Rigidbody* BodyOf(const Collider& collider) const {
        if (collider.slot_ < 0) return nullptr;
        const int body = colliders_[static_cast<std::size_t>(collider.slot_)].body;
        return body >= 0 ? bodies_[static_cast<std::size_t>(body)].body.Get() : nullptr;
    }

    void AddBody(Rigidbody& body) {
        if (body.slot_ >= 0) return;
        const std::uint32_t slot = AllocBody();
        BodyRecord& rec = bodies_[slot];
        rec.body = Ref<Rigidbody>(body);
        rec.live = true;
        body.slot_ = static_cast<int>(slot);
        MarkBody(static_cast<int>(slot));
        // Colliders below the body may now belong to it.
        scratchColliders_.clear();
        body.GetNode().GetComponentsInChildren<Collider>(scratchColliders_);
        for (Collider* c : scratchColliders_) {
            if (c->slot_ >= 0) Reresolve(static_cast<std::uint32_t>(c->slot_));
        }
        Flush();
    }

    void RemoveBody(Rigidbody& body) {
        if (body.slot_ < 0) return;
        const int slot = body.slot_;
        body.slot_ = -1;
        bodies_[static_cast<std::size_t>(slot)].live = false;
        MarkBody(slot);
        for (std::uint32_t s = 0; s < colliders_.size(); ++s) {
            if (colliders_[s].live && colliders_[s].body == slot) Reresolve(s);
        }
        Flush();
        BodyRecord& rec = bodies_[static_cast<std::size_t>(slot)];
        DetachBody(slot);
        rec = BodyRecord{};
        freeBodies_.push_back(static_cast<std::uint32_t>(slot));
    }

    void BodyChanged(Rigidbody& body) {
        if (body.slot_ < 0) return;
        RebuildBody(body.slot_);
    }

    // ---- The physics step -------------------------------------------------------------

    void Step() {
        SyncAll();
        ApplyForces();
        const float dt = engine_.GetTime().fixedDeltaTime;
        world_.stepSimulation(dt, 0, dt);
        WriteBack();
        SyncOwnObjects();  // colliders below dynamic bodies moved with them
        syncedPoseVersion_ = engine_.GetScene().PoseVersion();
        FindOverlaps();
        triggers_.Dispatch();
    }

    // Takes every node pose changed since the last look; nothing to do when no transform
    // in the scene changed.
    void SyncAll() {
        const Scene& scene = engine_.GetScene();
        if (scene.PoseVersion() == syncedPoseVersion_) return;
        const std::uint64_t version = scene.StructureVersion();
        if (version != structureVersion_) {
            structureVersion_ = version;
            for (std::uint32_t s = 0; s < colliders_.size(); ++s) {
                if (colliders_[s].live) Reresolve(s);
            }
            Flush();
        }
        SyncOwnObjects();
        SyncDynamicBodies();
        syncedPoseVersion_ = scene.PoseVersion();
    }

    void SceneUnloaded() {
        RemoveEverything();
        triggers_.Clear();
        meshes_.clear();
        structureVersion_ = engine_.GetScene().StructureVersion();
        syncedPoseVersion_ = kNeverSynced;
    }

    // ---- Casts ------------------------------------------------------------------------

    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      std::uint32_t mask) {
        Vec3 unit;
        float length = 0.0f;
        if (!CastArguments("Raycast", origin, direction, maxDistance, unit, length)) {
            return std::nullopt;
        }
        SyncAll();
        const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
        const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
        RayCallback callback(*this, mask);
        GatherCandidates(from.getOrigin(), to.getOrigin(), 0.0f, mask);
        for (const CastCandidate& candidate : castCandidates_) {
            if (candidate.entry > callback.m_closestHitFraction) break;
            btCollisionWorld::rayTestSingle(from, to, candidate.object,
                                            candidate.object->getCollisionShape(),
                                            candidate.object->getWorldTransform(), callback);
        }
        if (callback.slot < 0) return std::nullopt;

        ColliderRecord& rec = colliders_[static_cast<std::size_t>(callback.slot)];
        RaycastHit hit;
        hit.distance = length * callback.m_closestHitFraction;
        hit.point = origin + unit * hit.distance;
        hit.collider = rec.collider;
        Vec3 normal = ToVec3(callback.normal);
        if (callback.triangle >= 0 && rec.mesh != nullptr && rec.object != nullptr) {
            // Map the hit back into the mesh exactly as the shape was placed and scaled.
            const btTransform& pose = rec.object->getWorldTransform();
            const Vec3 meshPoint = ToVec3(pose.invXform(ToBt(hit.point))) / rec.scale;
            hit.hasTextureCoord =
                rec.mesh->TextureCoordAt(callback.triangle, meshPoint, hit.textureCoord);
            hit.triangleIndex = rec.mesh->SourceTriangle(callback.triangle);
            Vec3 corners[3];
            for (int i = 0; i < 3; ++i) {
                corners[i] =
                    ToVec3(pose * ToBt(rec.mesh->Corner(callback.triangle, i) * rec.scale));
            }
            normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
        }
        hit.normal = FacingNormal(normal, unit);
        return hit;
    }

    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance, std::uint32_t mask) {
        if (!std::isfinite(radius) || radius < 0.0f) {
            WarnOnce(badRadiusWarned_, "SphereCast: radius " + std::to_string(radius) +
                                           " is not a finite size; it counts as " +
                                           (std::isfinite(radius) ? "its magnitude" : "0"));
            radius = std::isfinite(radius) ? -radius : 0.0f;
        }
        if (radius == 0.0f) {
            std::optional<RaycastHit> hit = Raycast(origin, direction, maxDistance, mask);
            return hit;
        }
        Vec3 unit;
        float length = 0.0f;
        if (!CastArguments("SphereCast", origin, direction, maxDistance, unit, length)) {
            return std::nullopt;
        }
        SyncAll();
        btSphereShape sphere(radius);
        const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
        const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
        SweepCallback callback(*this, mask);
        GatherCandidates(from.getOrigin(), to.getOrigin(), radius, mask);
        for (const CastCandidate& candidate : castCandidates_) {
            if (candidate.entry > callback.m_closestHitFraction) break;
            btCollisionWorld::objectQuerySingle(
                &sphere, from, to, candidate.object, candidate.object->getCollisionShape(),
                candidate.object->getWorldTransform(), callback, 0.0f);
        }
        if (callback.slot < 0) return std::nullopt;
        RaycastHit hit;
        hit.distance = length * callback.m_closestHitFraction;
        hit.point = ToVec3(callback.point);
        hit.normal = FacingNormal(ToVec3(callback.normal), unit);
        hit.collider = colliders_[static_cast<std::size_t>(callback.slot)].collider;
        return hit;
    }

    Vec3 Gravity() const { return ToVec3(world_.getGravity()); }
    void SetGravity(Vec3 g) {
        if (!Finite(g)) {
            engine_.Log().Warning("PhysicsWorld: gravity is not finite; it is left as it was");
            return;
        }
        world_.setGravity(ToBt(g));
    }

    std::size_t ColliderCount() const {
        return static_cast<std::size_t>(std::count_if(colliders_.begin(), colliders_.end(),
                                                      [](const auto& r) { return r.live; }));
    }
    std::size_t BodyCount() const {
        return static_cast<std::size_t>(
            std::count_if(bodies_.begin(), bodies_.end(), [](const auto& r) { return r.live; }));
    }
    std::size_t OverlapCount() const { return triggers_.OverlapCount(); }
    void CollectOverlaps(std::vector<ColliderPair>& out) const {
        triggers_.ForEachOverlap([&](const Ref<Collider>& a, const Ref<Collider>& b) {
            out.push_back({a, b});
        });
    }

private:
    struct ColliderRecord {
        Ref<Collider> collider;
        bool live = false;
        int body = -1;  // slot of the body it belongs to, or -1
        Role role = Role::Inert;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // its own object unless it is a Part
        std::shared_ptr<MeshShape> mesh;
        Vec3 localCenter{0.0f};  // the shape's origin in the node's local space
        Vec3 scale{1.0f};        // the node's world scale the shape was built for
        Mat4 synced{0.0f};       // the node's world matrix the pose was last taken from
    };

    struct BodyRecord {
        Ref<Rigidbody> body;
        bool live = false;
        std::unique_ptr<btRigidBody> rigid;          // only while dynamic
        std::unique_ptr<btCollisionShape> ownShape;  // compound, or the bodyless sphere
        std::vector<std::uint32_t> parts;
        btTransform offset = btTransform::getIdentity();  // node frame -> simulated frame
        btTransform offsetInverse = btTransform::getIdentity();
        // What the node's pose was last taken from or written to: for a root node its
        // local version, otherwise its world matrix.
        std::uint64_t syncedVersion = 0;
        Mat4 synced{0.0f};
        Vec3 scale{1.0f};
        bool descendantParts = false;  // some part sits on a node below the body's
        std::uint64_t chainVersion = 0;
    };

    // Closest ray hit among the colliders the mask sees.
    struct RayCallback : btCollisionWorld::RayResultCallback {
        RayCallback(const Impl& impl, std::uint32_t mask) : impl_(impl), mask_(mask) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl_.MaySee(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                mask_);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            int hitTriangle = -1;
            const int hitSlot =
                impl_.SlotOfHit(r.m_collisionObject, r.m_localShapeInfo, hitTriangle);
            if (hitSlot < 0 || !impl_.Sees(static_cast<std::uint32_t>(hitSlot), mask_)) {
                return m_closestHitFraction;
            }
            slot = hitSlot;
            triangle = hitTriangle;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            normal = normalInWorld
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
        const Impl& impl_;
        std::uint32_t mask_;
        int slot = -1;
        int triangle = -1;
        btVector3 normal{0, 0, 0};
    };

    // First touch of a swept sphere among the colliders the mask sees.
    struct SweepCallback : btCollisionWorld::ConvexResultCallback {
        SweepCallback(const Impl& impl, std::uint32_t mask) : impl_(impl), mask_(mask) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl_.MaySee(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                mask_);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                 bool normalInWorld) override {
            int hitTriangle = -1;
            const int hitSlot =
                impl_.SlotOfHit(r.m_hitCollisionObject, r.m_localShapeInfo, hitTriangle);
            if (hitSlot < 0 || !impl_.Sees(static_cast<std::uint32_t>(hitSlot), mask_)) {
                return m_closestHitFraction;
            }
            // Touching at the start: the sphere already overlaps this one; pass it by.
            if (!(r.m_hitFraction > 0.0f)) return m_closestHitFraction;
            if (slot >= 0 && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            slot = hitSlot;
            m_closestHitFraction = r.m_hitFraction;
            point = r.m_hitPointLocal;
            normal = normalInWorld ? r.m_hitNormalLocal
                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                         r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
        const Impl& impl_;
        std::uint32_t mask_;
        int slot = -1;
        btVector3 point{0, 0, 0};
        btVector3 normal{0, 0, 0};
    };

    // Which colliders touch a trigger: the collider slots of every contact point at or
    // inside the trigger's surface.
    struct OverlapCallback : btCollisionWorld::ContactResultCallback {
        OverlapCallback(const btCollisionObject* trigger, std::vector<int>& leaves)
            : trigger_(trigger), leaves_(leaves) {}
        bool needsCollision(btBroadphaseProxy* /*proxy*/) const override { return true; }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0,
                                 int /*partId0*/, int /*index0*/,
                                 const btCollisionObjectWrapper* w1, int /*partId1*/,
                                 int /*index1*/) override {
            if (point.getDistance() > 0.0f) return 0.0f;
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == trigger_ ? w1 : w0;
            // The leaf shape names its collider; a triangle of a mesh does not, its object does.
            int slot = other->getCollisionShape()->getUserIndex();
            if (slot < 0) slot = other->getCollisionObject()->getUserIndex();
            if (slot >= 0 && std::find(leaves_.begin(), leaves_.end(), slot) == leaves_.end()) {
                leaves_.push_back(slot);
            }
            return 0.0f;
        }
        const btCollisionObject* trigger_;
        std::vector<int>& leaves_;
    };

    // What a cast may meet, with the fraction of the cast at which it enters the object's
    // bounds; casting in that order lets a cast stop once the bounds lie beyond its hit.
    struct CastCandidate {
        btScalar entry;
        btCollisionObject* object;
    };

    struct CastGatherer : btBroadphaseRayCallback {
        CastGatherer(const Impl& impl, std::uint32_t mask, const btVector3& from,
                     const btVector3& to, btScalar expand, std::vector<CastCandidate>& out)
            : impl_(impl), mask_(mask), from_(from), delta_(to - from), expand_(expand), out_(out) {
            btVector3 direction = delta_;
            direction.normalize();
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] =
                    direction[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
            }
            m_lambda_max = direction.dot(delta_);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!impl_.MaySee(object, mask_)) return true;
            const btScalar entry = Entry(proxy->m_aabbMin - btVector3(expand_, expand_, expand_),
                                         proxy->m_aabbMax + btVector3(expand_, expand_, expand_));
            if (entry >= 0.0f) out_.push_back({entry, object});
            return true;
        }
        // Where the segment enters the box, as a fraction in [0, 1]; -1 when it misses.
        btScalar Entry(const btVector3& lo, const btVector3& hi) const {
            btScalar enter = 0.0f;
            btScalar leave = 1.0f;
            for (int i = 0; i < 3; ++i) {
                if (std::abs(delta_[i]) < 1e-12f) {
                    if (from_[i] < lo[i] || from_[i] > hi[i]) return -1.0f;
                    continue;
                }
                btScalar t0 = (lo[i] - from_[i]) / delta_[i];
                btScalar t1 = (hi[i] - from_[i]) / delta_[i];
                if (t0 > t1) std::swap(t0, t1);
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
                if (enter > leave) return -1.0f;
            }
            return enter;
        }
        const Impl& impl_;
        std::uint32_t mask_;
        btVector3 from_;
        btVector3 delta_;
        btScalar expand_;
        std::vector<CastCandidate>& out_;
    };

    void GatherCandidates(const btVector3& from, const btVector3& to, btScalar radius,
                          std::uint32_t mask) {
        castCandidates_.clear();
        CastGatherer gatherer(*this, mask, from, to, radius, castCandidates_);
        const btVector3 reach(radius, radius, radius);
        broadphase_.rayTest(from, to, gatherer, -reach, reach);
        std::sort(castCandidates_.begin(), castCandidates_.end(),
                  [](const CastCandidate& a, const CastCandidate& b) { return a.entry < b.entry; });
    }

    struct CandidateCollector : btDbvt::ICollide {
        explicit CandidateCollector(std::vector<btCollisionObject*>& out) : out_(out) {}
        void Process(const btDbvtNode* leaf) override {
            const auto* proxy = static_cast<const btDbvtProxy*>(leaf->data);
            out_.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        }
        std::vector<btCollisionObject*>& out_;
    };

    // ---- Records ----------------------------------------------------------------------

    std::uint32_t AllocCollider() {
        if (!freeColliders_.empty()) {
            const std::uint32_t slot = freeColliders_.back();
            freeColliders_.pop_back();
            return slot;
        }
        colliders_.emplace_back();
        return static_cast<std::uint32_t>(colliders_.size() - 1);
    }

    std::uint32_t AllocBody() {
        if (!freeBodies_.empty()) {
            const std::uint32_t slot = freeBodies_.back();
            freeBodies_.pop_back();
            return slot;
        }
        bodies_.emplace_back();
        return static_cast<std::uint32_t>(bodies_.size() - 1);
    }

    // The enabled body on the collider's node or its nearest ancestor that has one.
    static int ResolveBody(const Collider& collider) {
        for (const Node* n = &collider.GetNode(); n != nullptr; n = n->ParentNode()) {
            for (const auto& component : n->Components()) {
                const auto* body = dynamic_cast<const Rigidbody*>(component.get());
                if (body != nullptr && body->slot_ >= 0) return body->slot_;
            }
        }
        return -1;
    }

    bool BodyIsDynamic(int body) const {
        if (body < 0) return false;
        const Rigidbody* rb = bodies_[static_cast<std::size_t>(body)].body.Get();
        return rb != nullptr && bodies_[static_cast<std::size_t>(body)].live && !rb->IsKinematic();
    }

    // ---- Deferred rebuilding ----------------------------------------------------------
    // Changes mark the colliders and bodies they touch; Flush takes the marked bodies out
    // of the simulation, rebuilds the marked colliders, then puts the bodies back, so no
    // body ever holds a shape that is being replaced.

    void MarkBody(int body) {
        if (body >= 0) markedBodies_.push_back(body);
    }

    void MarkCollider(std::uint32_t slot) {
        markedColliders_.push_back(slot);
        const ColliderRecord& rec = colliders_[slot];
        if (rec.role == Role::Part || BodyIsDynamic(rec.body)) MarkBody(rec.body);
    }

    void Reresolve(std::uint32_t slot) {
        ColliderRecord& rec = colliders_[slot];
        const Collider* collider = rec.collider.Get();
        if (collider == nullptr) return;
        const int body = ResolveBody(*collider);
        if (body == rec.body) return;
        MarkCollider(slot);
        rec.body = body;
        MarkCollider(slot);
    }

    void RebuildBody(int body) {
        MarkBody(body);
        for (std::uint32_t s = 0; s < colliders_.size(); ++s) {
            if (colliders_[s].live && colliders_[s].body == body) MarkCollider(s);
        }
        Flush();
    }

    void Flush() {
        while (!markedColliders_.empty() || !markedBodies_.empty()) {
            std::sort(markedBodies_.begin(), markedBodies_.end());
            markedBodies_.erase(std::unique(markedBodies_.begin(), markedBodies_.end()),
                                markedBodies_.end());
            std::sort(markedColliders_.begin(), markedColliders_.end());
            markedColliders_.erase(std::unique(markedColliders_.begin(), markedColliders_.end()),
                                   markedColliders_.end());
            flushBodies_.swap(markedBodies_);
            flushColliders_.swap(markedColliders_);
            markedBodies_.clear();
            markedColliders_.clear();
            for (int b : flushBodies_) DetachBody(b);
            for (std::uint32_t s : flushColliders_) {
                if (colliders_[s].live) BuildCollider(s);
            }
            for (int b : flushBodies_) {
                if (bodies_[static_cast<std::size_t>(b)].live) AttachBody(b);
            }
        }
    }

    // ---- Building -----------------------------------------------------------------------

    void TearDown(ColliderRecord& rec) {
        if (rec.object != nullptr) {
            world_.removeCollisionObject(rec.object.get());
            rec.object.reset();
        }
        rec.shape.reset();
        ReleaseMesh(rec);
        rec.role = Role::Inert;
    }

    void ReleaseMesh(ColliderRecord& rec) {
        if (rec.mesh == nullptr) return;
        const Mesh* key = &rec.mesh->Source();
        rec.mesh.reset();
        auto it = meshes_.find(key);
        if (it != meshes_.end() && it->second.use_count() == 1) meshes_.erase(it);
    }

    std::shared_ptr<MeshShape> MeshFor(const MeshPtr& mesh) {
        auto it = meshes_.find(mesh.get());
        if (it != meshes_.end()) return it->second;
        auto shape = std::make_shared<MeshShape>(mesh, engine_.Log());
        meshes_.emplace(mesh.get(), shape);
        return shape;
    }

    // The body, if any, must have been detached when this collider was one of its parts.
    void BuildCollider(std::uint32_t slot) {
        ColliderRecord& rec = colliders_[slot];
        TearDown(rec);
        Collider* collider = rec.collider.Get();
        if (collider == nullptr) return;
        Role role = Role::Static;
        if (collider->IsTrigger()) {
            role = Role::Trigger;
        } else if (BodyIsDynamic(rec.body)) {
            role = Role::Part;
        } else if (rec.body >= 0) {
            role = Role::Kinematic;
        }
        const Transform& transform = collider->GetTransform();
        rec.scale = SafeScale(transform.LossyScale());
        rec.synced = transform.LocalToWorldMatrix();
        const bool convex = role == Role::Part || role == Role::Trigger;
        rec.shape = MakeShape(*collider, rec, convex, role == Role::Trigger);
        if (rec.shape == nullptr) return;
        rec.shape->setUserIndex(static_cast<int>(slot));
        rec.role = role;
        if (role == Role::Part) return;

        const btTransform pose = ShapeFrame(transform, rec.localCenter);
        if (role == Role::Kinematic) {
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, rec.shape.get());
            info.m_startWorldTransform = pose;
            auto rigid = std::make_unique<btRigidBody>(info);
            rigid->setCollisionFlags(rigid->getCollisionFlags() |
                                     btCollisionObject::CF_KINEMATIC_OBJECT);
            rigid->setActivationState(DISABLE_DEACTIVATION);
            rigid->setUserIndex(static_cast<int>(slot));
            world_.addRigidBody(rigid.get(), kGroupKinematic, kMaskKinematic);
            rec.object = std::move(rigid);
            return;
        }
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(rec.shape.get());
        object->setWorldTransform(pose);
        object->setUserIndex(static_cast<int>(slot));
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (role == Role::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        if (role == Role::Trigger) {
            world_.addCollisionObject(object.get(), kGroupTrigger, 0);
        } else {
            world_.addCollisionObject(object.get(), kGroupStatic, kMaskStatic);
        }
        // Moved only by this world, which refreshes its bounds itself.
        object->setActivationState(ISLAND_SLEEPING);
        rec.object = std::move(object);
    }

    std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, ColliderRecord& rec,
                                                bool convex, bool trigger) {
        const Vec3 scale = glm::abs(rec.scale);
        switch (collider.Shape()) {
            case ColliderShape::Box: {
                const auto& box = static_cast<const BoxCollider&>(collider);
                rec.localCenter = box.Center();
                const Vec3 half = glm::abs(box.Size()) * 0.5f * scale;
                auto shape = std::make_unique<btBoxShape>(ToBt(half));
                if (trigger) shape->setMargin(std::min(shape->getMargin(), kTriggerMargin));
                return shape;
            }
            case ColliderShape::Sphere: {
                const auto& sphere = static_cast<const SphereCollider&>(collider);
                rec.localCenter = sphere.Center();
                const float radius =
                    std::abs(sphere.Radius()) * std::max(scale.x, std::max(scale.y, scale.z));
                return std::make_unique<btSphereShape>(radius);
            }
            case ColliderShape::Mesh: {
                const auto& meshCollider = static_cast<const MeshCollider&>(collider);
                const MeshPtr& mesh = meshCollider.GetMesh();
                if (mesh == nullptr) return nullptr;
                rec.mesh = MeshFor(mesh);
                if (convex) {
                    const std::vector<Vec3>& points = rec.mesh->HullPoints();
                    if (points.empty()) return Unusable(collider, rec);
                    rec.localCenter = rec.mesh->HullCenter();
                    auto hull = std::make_unique<btConvexHullShape>(
                        &points[0].x, static_cast<int>(points.size()), sizeof(Vec3));
                    hull->setLocalScaling(ToBt(rec.scale));
                    hull->setMargin(trigger ? kTriggerMargin : kHullMargin);
                    return hull;
                }
                btBvhTriangleMeshShape* tree = rec.mesh->Triangles();
                if (tree == nullptr) return Unusable(collider, rec);
                rec.localCenter = Vec3(0.0f);
                // The triangles stay: ray hits read texture coordinates from them.
                return std::make_unique<btScaledBvhTriangleMeshShape>(tree, ToBt(rec.scale));
            }
        }
        return nullptr;
    }

    std::unique_ptr<btCollisionShape> Unusable(const Collider& collider, ColliderRecord& rec) {
        engine_.Log().Warning("MeshCollider on " + NodeName(collider) + ": mesh " +
                              (rec.mesh->Source().name.empty()
                                   ? std::string("(unnamed)")
                                   : "'" + rec.mesh->Source().name + "'") +
                              " has nothing to collide with; the collider takes no part");
        ReleaseMesh(rec);
        return nullptr;
    }

    void DetachBody(int body) {
        BodyRecord& rec = bodies_[static_cast<std::size_t>(body)];
        if (rec.rigid != nullptr) {
            world_.removeRigidBody(rec.rigid.get());
            rec.rigid.reset();
        }
        rec.ownShape.reset();
        rec.parts.clear();
    }

    void AttachBody(int body) {
        BodyRecord& rec = bodies_[static_cast<std::size_t>(body)];
        DetachBody(body);
        Rigidbody* rb = rec.body.Get();
        if (rb == nullptr || !rec.live || rb->IsKinematic()) return;

        for (std::uint32_t s = 0; s < colliders_.size(); ++s) {
            const ColliderRecord& part = colliders_[s];
            if (part.live && part.body == body && part.role == Role::Part) rec.parts.push_back(s);
        }
        const Transform& bodyTransform = rb->GetTransform();
        NoteSynced(rec, bodyTransform);
        rec.scale = SafeScale(bodyTransform.LossyScale());
        const btTransform nodeFrame = NodeFrame(bodyTransform);
        const btTransform toNode = nodeFrame.inverse();

        btCollisionShape* shape = nullptr;
        rec.descendantParts = false;
        if (rec.parts.empty()) {
            rec.ownShape = std::make_unique<btSphereShape>(kBodylessRadius);
            shape = rec.ownShape.get();
            rec.offset.setIdentity();
        } else if (rec.parts.size() == 1) {
            const ColliderRecord& part = colliders_[rec.parts[0]];
            const Transform& partTransform = part.collider->GetTransform();
            rec.offset = toNode * ShapeFrame(partTransform, part.localCenter);
            rec.descendantParts = &partTransform != &bodyTransform;
            shape = part.shape.get();
        } else {
            // Several parts: a compound around the middle of their bounds.
            btVector3 lo(0, 0, 0);
            btVector3 hi(0, 0, 0);
            scratchFrames_.clear();
            for (std::size_t i = 0; i < rec.parts.size(); ++i) {
                const ColliderRecord& part = colliders_[rec.parts[i]];
                const Transform& partTransform = part.collider->GetTransform();
                rec.descendantParts = rec.descendantParts || &partTransform != &bodyTransform;
                const btTransform relative = toNode * ShapeFrame(partTransform, part.localCenter);
                scratchFrames_.push_back(relative);
                btVector3 partLo;
                btVector3 partHi;
                part.shape->getAabb(relative, partLo, partHi);
                if (i == 0) {
                    lo = partLo;
                    hi = partHi;
                } else {
                    lo.setMin(partLo);
                    hi.setMax(partHi);
                }
            }
            const btVector3 middle = (lo + hi) * 0.5f;
            const btTransform shift(btQuaternion::getIdentity(), -middle);
            auto compound =
                std::make_unique<btCompoundShape>(false, static_cast<int>(rec.parts.size()));
            for (std::size_t i = 0; i < rec.parts.size(); ++i) {
                compound->addChildShape(shift * scratchFrames_[i],
                                        colliders_[rec.parts[i]].shape.get());
            }
            rec.offset = btTransform(btQuaternion::getIdentity(), middle);
            rec.ownShape = std::move(compound);
            shape = rec.ownShape.get();
        }
        rec.offsetInverse = rec.offset.inverse();
        rec.chainVersion = rec.descendantParts ? ChainVersion(rec) : 0;

        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(rb->Mass(), inertia);
        btRigidBody::btRigidBodyConstructionInfo info(rb->Mass(), nullptr, shape, inertia);
        info.m_startWorldTransform = nodeFrame * rec.offset;
        rec.rigid = std::make_unique<btRigidBody>(info);
        btRigidBody& rigid = *rec.rigid;
        rigid.setActivationState(DISABLE_DEACTIVATION);
        // No gyroscopic term: a free body keeps its spin, and a torque changes the spin by
        // exactly the inverse inertia times the torque times the step.
        rigid.setFlags(0);
        rigid.setUserIndex(-1);
        rigid.setUserIndex2(body);
        if (!rb->UseGravity()) {
            rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(btVector3(0, 0, 0));
        }
        if (!rec.parts.empty()) {
            // A body that moves further than its own thickness in one step could pass
            // through a thin collider: such steps are swept.
            btVector3 lo;
            btVector3 hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 extent = hi - lo;
            const float thinnest = std::max(0.001f, extent[extent.minAxis()]);
            rigid.setCcdMotionThreshold(thinnest);
            rigid.setCcdSweptSphereRadius(thinnest * 0.25f);
        }
        rigid.setLinearVelocity(ToBt(rb->velocity_));
        rigid.setAngularVelocity(ToBt(rb->angularVelocity_ / kDegreesPerRadian));
        if (rec.parts.empty()) {
            world_.addRigidBody(&rigid, 0, 0);
        } else {
            world_.addRigidBody(&rigid, kGroupDynamic, kMaskDynamic);
        }
    }

    // Sum of the local versions of the transforms between each part and the body; it
    // grows whenever a part moves relative to the body.
    std::uint64_t ChainVersion(const BodyRecord& rec) const {
        const Rigidbody* rb = rec.body.Get();
        if (rb == nullptr) return 0;
        const Transform* bodyTransform = &rb->GetTransform();
        std::uint64_t sum = 0;
        for (std::uint32_t s : rec.parts) {
            const Collider* c = colliders_[s].collider.Get();
            if (c == nullptr) continue;
            for (const Transform* t = &c->GetTransform(); t != nullptr && t != bodyTransform;
                 t = t->Parent()) {
                sum += t->LocalVersion();
            }
        }
        return sum;
    }

    void RemoveEverything() {
        for (std::uint32_t s = 0; s < colliders_.size(); ++s) {
            ColliderRecord& rec = colliders_[s];
            if (!rec.live) continue;
            if (Collider* c = rec.collider.Get()) c->slot_ = -1;
        }
        for (std::size_t b = 0; b < bodies_.size(); ++b) {
            if (bodies_[b].live) {
                if (Rigidbody* rb = bodies_[b].body.Get()) rb->slot_ = -1;
            }
            DetachBody(static_cast<int>(b));
        }
        for (ColliderRecord& rec : colliders_) TearDown(rec);
        colliders_.clear();
        bodies_.clear();
        freeColliders_.clear();
        freeBodies_.clear();
        markedColliders_.clear();
        markedBodies_.clear();
    }

    // ---- Per-step passes ------------------------------------------------------------------

    void SyncOwnObjects() {
        for (std::uint32_t s = 0; s < colliders_.size(); ++s) {
            ColliderRecord& rec = colliders_[s];
            if (rec.object == nullptr) continue;
            const Collider* collider = rec.collider.Get();
            if (collider == nullptr) continue;
            const Transform& transform = collider->GetTransform();
            const Mat4& world = transform.LocalToWorldMatrix();
            if (world == rec.synced) continue;
            rec.synced = world;
            if (ScaleDiffers(SafeScale(transform.LossyScale()), rec.scale)) {
                MarkCollider(s);
                Flush();
                continue;
            }
            rec.object->setWorldTransform(ShapeFrame(transform, rec.localCenter));
            world_.updateSingleAabb(rec.object.get());
        }
    }

    static void NoteSynced(BodyRecord& rec, const Transform& transform) {
        rec.syncedVersion = transform.LocalVersion();
        if (transform.Parent() != nullptr) rec.synced = transform.LocalToWorldMatrix();
    }

    static bool NodeMoved(const BodyRecord& rec, const Transform& transform) {
        if (transform.Parent() == nullptr) return transform.LocalVersion() != rec.syncedVersion;
        return transform.LocalToWorldMatrix() != rec.synced;
    }

    void SyncDynamicBodies() {
        for (std::size_t b = 0; b < bodies_.size(); ++b) {
            BodyRecord& rec = bodies_[b];
            if (rec.rigid == nullptr) continue;
            const Rigidbody* rb = rec.body.Get();
            if (rb == nullptr) continue;
            const Transform& transform = rb->GetTransform();
            const bool moved = NodeMoved(rec, transform);
            const bool partsMoved = rec.descendantParts && ChainVersion(rec) != rec.chainVersion;
            if (!moved && !partsMoved) continue;
            if (partsMoved || ScaleDiffers(SafeScale(transform.LossyScale()), rec.scale)) {
                RebuildBody(static_cast<int>(b));
                continue;
            }
            // Moved by game code: teleport, keeping the velocity.
            NoteSynced(rec, transform);
            const btTransform pose = NodeFrame(transform) * rec.offset;
            rec.rigid->setWorldTransform(pose);
            rec.rigid->setInterpolationWorldTransform(pose);
            rec.rigid->updateInertiaTensor();
            world_.updateSingleAabb(rec.rigid.get());
        }
    }

    void ApplyForces() {
        for (BodyRecord& rec : bodies_) {
            Rigidbody* rb = rec.body.Get();
            if (!rec.live || rb == nullptr) continue;
            if (rec.rigid != nullptr) {
                btRigidBody& rigid = *rec.rigid;
                if (rb->velocitySet_) {
                    rigid.setLinearVelocity(ToBt(rb->velocity_));
                    rigid.setAngularVelocity(ToBt(rb->angularVelocity_ / kDegreesPerRadian));
                }
                rigid.applyCentralForce(ToBt(rb->pendingForce_));
                rigid.applyTorque(ToBt(rb->pendingTorque_));
                if (rb->pendingImpulse_ != Vec3(0.0f)) {
                    rigid.applyCentralImpulse(ToBt(rb->pendingImpulse_));
                }
                if (rb->pendingAngularImpulse_ != Vec3(0.0f)) {
                    rigid.applyTorqueImpulse(ToBt(rb->pendingAngularImpulse_));
                }
            }
            rb->velocitySet_ = false;
            rb->pendingForce_ = rb->pendingTorque_ = Vec3(0.0f);
            rb->pendingImpulse_ = rb->pendingAngularImpulse_ = Vec3(0.0f);
        }
    }

    void WriteBack() {
        for (BodyRecord& rec : bodies_) {
            if (rec.rigid == nullptr) continue;
            Rigidbody* rb = rec.body.Get();
            if (rb == nullptr) continue;
            const btTransform pose = rec.rigid->getWorldTransform() * rec.offsetInverse;
            Transform& transform = rb->GetTransform();
            const Vec3 position = ToVec3(pose.getOrigin());
            const Quat rotation = ToQuat(pose.getRotation());
            if (transform.Parent() == nullptr) {
                transform.SetLocalPositionAndRotation(position, rotation);
            } else {
                transform.SetPosition(position);
                transform.SetRotation(rotation);
            }
            NoteSynced(rec, transform);
            rb->velocity_ = ToVec3(rec.rigid->getLinearVelocity());
            rb->angularVelocity_ = ToVec3(rec.rigid->getAngularVelocity()) * kDegreesPerRadian;
        }
    }

    bool PairAllowed(const ColliderRecord& a, const ColliderRecord& b) const {
        if (a.body < 0 && b.body < 0) return false;  // a pair needs a body on one side
        return a.body != b.body;                     // one body never meets itself
    }

    void FindOverlaps() {
        triggers_.BeginStep();
        for (std::uint32_t s = 0; s < colliders_.size(); ++s) {
            ColliderRecord& trigger = colliders_[s];
            if (trigger.role != Role::Trigger || trigger.object == nullptr) continue;
            btCollisionObject* triggerObject = trigger.object.get();
            btVector3 lo;
            btVector3 hi;
            triggerObject->getCollisionShape()->getAabb(triggerObject->getWorldTransform(), lo, hi);
            const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
            candidates_.clear();
            CandidateCollector collector(candidates_);
            for (const btDbvt& set : broadphase_.m_sets) {
                set.collideTVNoStackAlloc(set.m_root, volume, stack_, collector);
            }
            const auto* triggerShape =
                static_cast<const btConvexShape*>(triggerObject->getCollisionShape());
            const btTransform& triggerPose = triggerObject->getWorldTransform();
            for (btCollisionObject* other : candidates_) {
                if (other == triggerObject) continue;
                const int own = other->getUserIndex();
                if (own >= 0) {
                    const ColliderRecord& rec = colliders_[static_cast<std::size_t>(own)];
                    // Two triggers: the one in the lower slot tests the pair.
                    if (rec.role == Role::Trigger && static_cast<std::uint32_t>(own) < s) continue;
                    if (!PairAllowed(trigger, rec)) continue;
                    const btCollisionShape* shape = other->getCollisionShape();
                    if (shape->isConvex()) {
                        if (ConvexOverlap(*triggerShape, triggerPose,
                                          *static_cast<const btConvexShape*>(shape),
                                          other->getWorldTransform())) {
                            triggers_.Found(s, trigger.collider, static_cast<std::uint32_t>(own),
                                            rec.collider);
                        }
                        continue;
                    }
                    // A triangle mesh: the library's own test, triangle by triangle.
                    leaves_.clear();
                    OverlapCallback callback(triggerObject, leaves_);
                    world_.contactPairTest(triggerObject, other, callback);
                    if (!leaves_.empty()) {
                        triggers_.Found(s, trigger.collider, static_cast<std::uint32_t>(own),
                                        rec.collider);
                    }
                    continue;
                }
                const int body = other->getUserIndex2();
                if (body < 0 || body == trigger.body) continue;
                const BodyRecord& bodyRec = bodies_[static_cast<std::size_t>(body)];
                if (bodyRec.parts.empty()) continue;
                const btCollisionShape* shape = other->getCollisionShape();
                const btTransform& pose = other->getWorldTransform();
                if (!shape->isCompound()) {
                    TestPart(s, trigger, *triggerShape, triggerPose, *shape, pose);
                    continue;
                }
                const auto* compound = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                    TestPart(s, trigger, *triggerShape, triggerPose, *compound->getChildShape(i),
                             pose * compound->getChildTransform(i));
                }
            }
        }
        triggers_.EndStep();
    }

    // One solid part of a dynamic body (always convex) against a trigger.
    void TestPart(std::uint32_t triggerSlot, const ColliderRecord& trigger,
                  const btConvexShape& triggerShape, const btTransform& triggerPose,
                  const btCollisionShape& part, const btTransform& partPose) {
        const int slot = part.getUserIndex();
        if (slot < 0 || !part.isConvex()) return;
        const ColliderRecord& rec = colliders_[static_cast<std::size_t>(slot)];
        if (!rec.live || !PairAllowed(trigger, rec)) return;
        if (ConvexOverlap(triggerShape, triggerPose, static_cast<const btConvexShape&>(part),
                          partPose)) {
            triggers_.Found(triggerSlot, trigger.collider, static_cast<std::uint32_t>(slot),
                            rec.collider);
        }
    }

    // ---- Cast helpers -----------------------------------------------------------------

    bool Sees(std::uint32_t slot, std::uint32_t mask) const {
        if (slot >= colliders_.size()) return false;
        const ColliderRecord& rec = colliders_[slot];
        if (!rec.live || rec.role == Role::Inert) return false;
        const Collider* collider = rec.collider.Get();
        if (collider == nullptr) return false;
        return ((mask >> collider->GetNode().Layer()) & 1u) != 0;
    }

    bool MaySee(const btCollisionObject* object, std::uint32_t mask) const {
        const int own = object->getUserIndex();
        if (own >= 0) return Sees(static_cast<std::uint32_t>(own), mask);
        const int body = object->getUserIndex2();
        if (body < 0) return false;
        for (std::uint32_t part : bodies_[static_cast<std::size_t>(body)].parts) {
            if (Sees(part, mask)) return true;
        }
        return false;
    }

    // The collider a cast met, and for a mesh that keeps its triangles the triangle.
    int SlotOfHit(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info,
                  int& triangle) const {
        triangle = -1;
        const int own = object->getUserIndex();
        if (own >= 0) {
            const ColliderRecord& rec = colliders_[static_cast<std::size_t>(own)];
            if (info != nullptr && rec.shape != nullptr && rec.shape->isConcave()) {
                triangle = info->m_triangleIndex;
            }
            return own;
        }
        const int body = object->getUserIndex2();
        if (body < 0) return -1;
        const BodyRecord& rec = bodies_[static_cast<std::size_t>(body)];
        if (rec.parts.empty()) return -1;
        const btCollisionShape* shape = object->getCollisionShape();
        if (!shape->isCompound()) return shape->getUserIndex();
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        const int child = info != nullptr ? info->m_triangleIndex : -1;
        if (child < 0 || child >= compound->getNumChildShapes()) return -1;
        return compound->getChildShape(child)->getUserIndex();
    }

    static Vec3 FacingNormal(Vec3 normal, Vec3 direction) {
        const float length = glm::length(normal);
        if (!(length > 1e-12f)) return -direction;
        normal /= length;
        return glm::dot(normal, direction) > 0.0f ? -normal : normal;
    }

    bool CastArguments(const char* what, Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit,
                       float& length) {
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
        length = std::min(maxDistance, kMaxCastDistance);
        return true;
    }

    void WarnOnce(bool& warned, const std::string& message) {
        if (warned) return;
        warned = true;
        engine_.Log().Warning(message);
    }

    Engine& engine_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;

    std::vector<ColliderRecord> colliders_;
    std::vector<std::uint32_t> freeColliders_;
    std::vector<BodyRecord> bodies_;
    std::vector<std::uint32_t> freeBodies_;
    std::unordered_map<const Mesh*, std::shared_ptr<MeshShape>> meshes_;
    TriggerEvents triggers_;
    static constexpr std::uint64_t kNeverSynced = ~std::uint64_t{0};
    std::uint64_t structureVersion_ = 0;
    std::uint64_t syncedPoseVersion_ = kNeverSynced;  // the scene's pose version last synced

    // Reused buffers.
    std::vector<std::uint32_t> markedColliders_;
    std::vector<int> markedBodies_;
    std::vector<std::uint32_t> flushColliders_;
    std::vector<int> flushBodies_;
    std::vector<Collider*> scratchColliders_;
    btAlignedObjectArray<btTransform> scratchFrames_;
    std::vector<btCollisionObject*> candidates_;
    std::vector<CastCandidate> castCandidates_;
    std::vector<int> leaves_;
    btNodeStack stack_;

    bool badCastWarned_ = false;
    bool badRadiusWarned_ = false;
};

// ---- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* world = engine.FindSystem<PhysicsWorld>()) return *world;
    return engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
}

PhysicsWorld::PhysicsWorld(Engine& engine)
    : impl_(std::make_unique<Impl>(engine)), casts_(engine.GetTime()) {}

PhysicsWorld::~PhysicsWorld() = default;

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask) {
    std::optional<RaycastHit> hit = impl_->Raycast(origin, direction, maxDistance, layerMask);
    if (casts_.Recording()) {
        casts_.Record(
            {CastRecord::Kind::Ray, origin, direction, 0.0f, maxDistance, layerMask, hit});
    }
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, std::uint32_t layerMask) {
    std::optional<RaycastHit> hit =
        impl_->SphereCast(origin, radius, direction, maxDistance, layerMask);
    if (casts_.Recording()) {
        casts_.Record(
            {CastRecord::Kind::Sphere, origin, direction, radius, maxDistance, layerMask, hit});
    }
    return hit;
}

Vec3 PhysicsWorld::Gravity() const {
    return impl_->Gravity();
}
void PhysicsWorld::SetGravity(Vec3 metresPerSecondSquared) {
    impl_->SetGravity(metresPerSecondSquared);
}
void PhysicsWorld::SyncTransforms() {
    impl_->SyncAll();
}
std::size_t PhysicsWorld::ColliderCount() const {
    return impl_->ColliderCount();
}
std::size_t PhysicsWorld::BodyCount() const {
    return impl_->BodyCount();
}
std::size_t PhysicsWorld::OverlapCount() const {
    return impl_->OverlapCount();
}

void PhysicsWorld::OnPhysicsStep(Engine& /*engine*/) {
    impl_->Step();
}
void PhysicsWorld::OnSceneUnloaded(Engine& /*engine*/) {
    impl_->SceneUnloaded();
    casts_.Clear();
}
void PhysicsWorld::CollectOverlaps(std::vector<ColliderPair>& out) const {
    out.clear();
    impl_->CollectOverlaps(out);
}

void PhysicsWorld::AddCollider(Collider& collider) {
    impl_->AddCollider(collider);
}
void PhysicsWorld::RemoveCollider(Collider& collider) {
    impl_->RemoveCollider(collider);
}
void PhysicsWorld::ColliderDestroyed(Collider& collider) {
    impl_->ColliderDestroyed(collider);
}
void PhysicsWorld::ColliderChanged(Collider& collider) {
    impl_->ColliderChanged(collider);
}
Rigidbody* PhysicsWorld::BodyOf(const Collider& collider) const {
    return impl_->BodyOf(collider);
}
void PhysicsWorld::AddBody(Rigidbody& body) {
    impl_->AddBody(body);
}
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    impl_->RemoveBody(body);
}
void PhysicsWorld::BodyChanged(Rigidbody& body) {
    impl_->BodyChanged(body);
}

}  // namespace engine
