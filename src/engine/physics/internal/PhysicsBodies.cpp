/*
 * Keeps a Bullet world matched to the scene's colliders and rigid bodies, and carries simulated
 * motion back to the nodes. Components are tied to records by slot number. A change marks the
 * affected colliders and bodies, and Flush then detaches the bodies, rebuilds the colliders'
 * shapes and attaches the bodies again, in that order because a rigid body points at shapes the
 * collider records own. Static, kinematic and trigger colliders get a world object of their own,
 * while solid colliders of a dynamic body become parts of its single rigid body. A step pulls node
 * changes in, applies the collected forces, simulates, and writes poses and velocities out.
 */
#include "engine/physics/internal/PhysicsBodies.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

constexpr float kBodylessRadius = 0.1f;   // metres: the sphere a body without shape turns like
constexpr float kTriggerMargin = 0.001f;  // metres: how far outside a trigger's shape counts
constexpr float kHullMargin = 0.004f;     // metres: rounding of dynamic convex hulls
constexpr float kMinScale = 1e-6f;        // a node scaled to nothing keeps this much

// Rigidbody holds angular velocity in degrees per second and Bullet in radians, so values are
// divided by this going in and multiplied by it coming out.
constexpr float kDegreesPerRadian = 57.29577951308232f;

// Makes a world scale usable for building shapes: a non-finite axis becomes 1, and one too close
// to zero becomes 1e-6 with its sign kept, so a mirrored node stays mirrored. Stored scales have
// passed through here, so compare them with values that have too.
Vec3 SafeScale(Vec3 s) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(s[i])) s[i] = 1.0f;
        if (std::abs(s[i]) < kMinScale) s[i] = std::copysign(kMinScale, s[i]);
    }
    return s;
}

// The tolerance is relative, so rounding in a recomputed world scale does not force a rebuild.
// From 2, a change of 0.000001 is below the limit of about 0.000004 and ignored; a change of
// 0.00001 counts.
bool ScaleDiffers(Vec3 a, Vec3 b) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > 1e-6f * (std::abs(a[i]) + std::abs(b[i]))) return true;
    }
    return false;
}

// Leaves the node's scale out: the frame is rigid, and scale is built into the shapes.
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

PhysicsBodies::PhysicsBodies(WorldState& state) : state_(state) {
    // Starts from the scene's current structure, so the first sync does not resolve every collider
    // again for nothing.
    structureVersion_ = state_.engine.GetScene().StructureVersion();
}

PhysicsBodies::~PhysicsBodies() {
    RemoveEverything();
}

// ---- Components coming and going ---------------------------------------------------------

void PhysicsBodies::AddCollider(Collider& collider) {
    // A slot of zero or more means already registered, so adding twice does nothing.
    if (collider.slot_ >= 0) return;
    const std::uint32_t slot = AllocCollider();
    ColliderRecord& rec = state_.colliders[slot];
    rec.collider = Ref<Collider>(collider);
    rec.live = true;
    collider.slot_ = static_cast<int>(slot);
    // Must be known before MarkCollider, which looks at the body to decide whether that needs
    // rebuilding too.
    rec.body = ResolveBody(collider);
    MarkCollider(slot);
    Flush();
}

void PhysicsBodies::RemoveCollider(Collider& collider) {
    if (collider.slot_ < 0) return;
    const auto slot = static_cast<std::uint32_t>(collider.slot_);
    ColliderRecord& rec = state_.colliders[slot];
    // Only a Part lends its shape to a rigid body, so for other roles the body is left alone.
    const int body = rec.role == Role::Part ? rec.body : -1;
    // The rigid body points at this collider's shape, so it has to go before TearDown destroys
    // that shape. AttachBody at the end builds it again from the parts that remain.
    if (body >= 0) DetachBody(body);
    TearDown(rec);
    state_.colliders[slot] = ColliderRecord{};
    state_.freeColliders.push_back(slot);
    collider.slot_ = -1;
    if (body >= 0) AttachBody(body);
}

void PhysicsBodies::ColliderChanged(Collider& collider) {
    if (collider.slot_ < 0) return;
    MarkCollider(static_cast<std::uint32_t>(collider.slot_));
    Flush();
}

Rigidbody* PhysicsBodies::BodyOf(const Collider& collider) const {
    if (collider.slot_ < 0) return nullptr;
    const int body = state_.colliders[static_cast<std::size_t>(collider.slot_)].body;
    return body >= 0 ? state_.bodies[static_cast<std::size_t>(body)].body.Get() : nullptr;
}

void PhysicsBodies::AddBody(Rigidbody& body) {
    if (body.slot_ >= 0) return;
    const std::uint32_t slot = AllocBody();
    BodyRecord& rec = state_.bodies[slot];
    rec.body = Ref<Rigidbody>(body);
    rec.live = true;
    body.slot_ = static_cast<int>(slot);
    // Marked on its own account, because a body without colliders still needs a rigid body to
    // move.
    MarkBody(static_cast<int>(slot));
    // Colliders below the body may now belong to it.
    scratchColliders_.clear();
    body.GetNode().GetComponentsInChildren<Collider>(scratchColliders_);
    for (Collider* c : scratchColliders_) {
        // These may have belonged to a body further up, or to none. body.slot_ is already set, so
        // ResolveBody now finds this one first. Colliders without a slot are resolved when they
        // are added.
        if (c->slot_ >= 0) Reresolve(static_cast<std::uint32_t>(c->slot_));
    }
    Flush();
}

void PhysicsBodies::RemoveBody(Rigidbody& body) {
    if (body.slot_ < 0) return;
    const int slot = body.slot_;
    // Cleared before the colliders are resolved again, so that ResolveBody passes over this body
    // and finds the next one up, if there is one. Clearing live likewise stops Flush from
    // attaching it again.
    body.slot_ = -1;
    state_.bodies[static_cast<std::size_t>(slot)].live = false;
    MarkBody(slot);
    for (std::uint32_t s = 0; s < state_.colliders.size(); ++s) {
        if (state_.colliders[s].live && state_.colliders[s].body == slot) Reresolve(s);
    }
    Flush();
    // The slot is handed back only after Flush has moved the colliders to their new owner;
    // otherwise a new body reusing the number could inherit them.
    DetachBody(slot);
    state_.bodies[static_cast<std::size_t>(slot)] = BodyRecord{};
    state_.freeBodies.push_back(static_cast<std::uint32_t>(slot));
}

void PhysicsBodies::BodyChanged(Rigidbody& body) {
    if (body.slot_ < 0) return;
    // A switch between kinematic and dynamic changes the role of the body's colliders, so they are
    // rebuilt along with it.
    RebuildBody(body.slot_);
}

// ---- The step -------------------------------------------------------------------------------

void PhysicsBodies::SyncAll() {
    const Scene& scene = state_.engine.GetScene();
    // Nothing in the scene has moved since the last sync, so the passes over all records are
    // skipped.
    if (scene.PoseVersion() == syncedPoseVersion_) return;
    const std::uint64_t version = scene.StructureVersion();
    // Nodes were added, removed or reparented, so a collider may now sit under a different body.
    // This comes before the pose passes so that they work on the right owners.
    if (version != structureVersion_) {
        structureVersion_ = version;
        for (std::uint32_t s = 0; s < state_.colliders.size(); ++s) {
            if (state_.colliders[s].live) Reresolve(s);
        }
        Flush();
    }
    SyncOwnObjects();
    SyncDynamicBodies();
    syncedPoseVersion_ = scene.PoseVersion();
}

void PhysicsBodies::Step(float dt) {
    SyncAll();
    // Taken after SyncAll, so that a teleport by game code is not mistaken for motion of this step
    // when WriteBack compares poses.
    NoteStepStart();
    ApplyForces();
    // With zero substeps allowed, Bullet advances once by exactly dt instead of saving time up
    // into fixed slices.
    state_.world.stepSimulation(dt, 0, dt);
    WriteBack();
    SyncOwnObjects();  // colliders carried by dynamic bodies moved with them
    RefreshBodyBounds();
    // WriteBack has itself moved nodes. Taking the version after it keeps those writes from
    // looking like game changes at the next sync.
    syncedPoseVersion_ = state_.engine.GetScene().PoseVersion();
}

void PhysicsBodies::SceneUnloaded() {
    RemoveEverything();
    state_.meshes.clear();
    structureVersion_ = state_.engine.GetScene().StructureVersion();
    // Forces a full pass at the next sync, whatever version the scene then reports.
    syncedPoseVersion_ = kNeverSynced;
}

std::size_t PhysicsBodies::ColliderCount() const {
    // Freed records stay in the vector for reuse, so its size can exceed the number of live ones.
    return static_cast<std::size_t>(std::count_if(state_.colliders.begin(), state_.colliders.end(),
                                                  [](const auto& r) { return r.live; }));
}

std::size_t PhysicsBodies::BodyCount() const {
    return static_cast<std::size_t>(std::count_if(state_.bodies.begin(), state_.bodies.end(),
                                                  [](const auto& r) { return r.live; }));
}

// ---- Records -------------------------------------------------------------------------------

namespace {

// A free slot of `records`, reused from `free` or made at the end.
template <class Record>
std::uint32_t Alloc(std::vector<Record>& records, std::vector<std::uint32_t>& free) {
    // The slot freed last is reused first. When none is free the vector grows and may move, so a
    // reference to a record must not be held across this call.
    if (!free.empty()) {
        const std::uint32_t slot = free.back();
        free.pop_back();
        return slot;
    }
    records.emplace_back();
    return static_cast<std::uint32_t>(records.size() - 1);
}

}  // namespace

std::uint32_t PhysicsBodies::AllocCollider() {
    return Alloc(state_.colliders, state_.freeColliders);
}

std::uint32_t PhysicsBodies::AllocBody() {
    return Alloc(state_.bodies, state_.freeBodies);
}

// The enabled body on the collider's node or its nearest ancestor that has one.
int PhysicsBodies::ResolveBody(const Collider& collider) {
    for (const Node* n = &collider.GetNode(); n != nullptr; n = n->ParentNode()) {
        for (const auto& component : n->Components()) {
            const auto* body = dynamic_cast<const Rigidbody*>(component.get());
            // The slot test passes over bodies that are not registered here, so the search carries
            // on upwards past them.
            if (body != nullptr && body->slot_ >= 0) return body->slot_;
        }
    }
    return -1;
}

bool PhysicsBodies::BodyIsDynamic(int body) const {
    if (body < 0) return false;
    const BodyRecord& rec = state_.bodies[static_cast<std::size_t>(body)];
    const Rigidbody* rb = rec.body.Get();
    // A body being removed has live cleared while its record still exists, and must no longer
    // attract parts.
    return rb != nullptr && rec.live && !rb->IsKinematic();
}

// ---- Deferred rebuilding -------------------------------------------------------------------

void PhysicsBodies::MarkBody(int body) {
    if (body >= 0) markedBodies_.push_back(body);
}

void PhysicsBodies::MarkCollider(std::uint32_t slot) {
    // The body is marked in two cases: the collider is a Part now, so its shape is in use and
    // about to be replaced, or its body is dynamic, so it may become a Part. Repeated marks are
    // harmless, as Flush removes duplicates.
    markedColliders_.push_back(slot);
    const ColliderRecord& rec = state_.colliders[slot];
    if (rec.role == Role::Part || BodyIsDynamic(rec.body)) MarkBody(rec.body);
}

void PhysicsBodies::Reresolve(std::uint32_t slot) {
    ColliderRecord& rec = state_.colliders[slot];
    const Collider* collider = rec.collider.Get();
    if (collider == nullptr) return;
    const int body = ResolveBody(*collider);
    if (body == rec.body) return;
    // Marked once under the old body and once under the new, so both are rebuilt. For a Part going
    // from dynamic body 2 to dynamic body 5, the first call queues 2 and the second queues 5.
    MarkCollider(slot);
    rec.body = body;
    MarkCollider(slot);
}

void PhysicsBodies::RebuildBody(int body) {
    MarkBody(body);
    for (std::uint32_t s = 0; s < state_.colliders.size(); ++s) {
        if (state_.colliders[s].live && state_.colliders[s].body == body) MarkCollider(s);
    }
    Flush();
}

void PhysicsBodies::Flush() {
    // Works in rounds until nothing is marked. Sorting and removing duplicates lets a body named
    // by several of its colliders be rebuilt once per round.
    while (!markedColliders_.empty() || !markedBodies_.empty()) {
        std::sort(markedBodies_.begin(), markedBodies_.end());
        markedBodies_.erase(std::unique(markedBodies_.begin(), markedBodies_.end()),
                            markedBodies_.end());
        std::sort(markedColliders_.begin(), markedColliders_.end());
        markedColliders_.erase(std::unique(markedColliders_.begin(), markedColliders_.end()),
                               markedColliders_.end());
        // The round runs on swapped-out lists, so a mark made during it lands in the emptied ones
        // and waits for the next round instead of changing a list being walked.
        flushBodies_.swap(markedBodies_);
        flushColliders_.swap(markedColliders_);
        markedBodies_.clear();
        markedColliders_.clear();
        // All bodies let go of their shapes before a collider replaces one, and are attached only
        // when all marked colliders have their new shapes and roles, since AttachBody picks its
        // parts by role.
        for (int b : flushBodies_) DetachBody(b);
        for (std::uint32_t s : flushColliders_) {
            if (state_.colliders[s].live) BuildCollider(s);
        }
        for (int b : flushBodies_) {
            if (state_.bodies[static_cast<std::size_t>(b)].live) AttachBody(b);
        }
    }
}

// ---- Building ------------------------------------------------------------------------------

void PhysicsBodies::TearDown(ColliderRecord& rec) {
    // Users go before what they use: the world drops the object, then the object, the shape and
    // last the mesh forms, whose tree a scaled mesh shape points into. If the collider was a Part,
    // its body must already be detached.
    if (rec.object != nullptr) {
        state_.world.removeCollisionObject(rec.object.get());
        rec.object.reset();
    }
    rec.shape.reset();
    ReleaseMesh(rec);
    rec.role = Role::Inert;
}

void PhysicsBodies::ReleaseMesh(ColliderRecord& rec) {
    if (rec.mesh == nullptr) return;
    // Read before the reset, which may destroy the MeshShape. A use count of 1 afterwards means
    // the map holds the last reference, so the entry can go.
    const Mesh* key = &rec.mesh->Source();
    rec.mesh.reset();
    auto it = state_.meshes.find(key);
    if (it != state_.meshes.end() && it->second.use_count() == 1) state_.meshes.erase(it);
}

std::shared_ptr<MeshShape> PhysicsBodies::MeshFor(const MeshPtr& mesh,
                                                  const std::shared_ptr<MeshShape>& prepared) {
    // Keyed by the mesh's address. The MeshShape keeps its mesh alive, so the address cannot be
    // reused by another mesh while the entry exists.
    auto it = state_.meshes.find(mesh.get());
    if (it != state_.meshes.end()) return it->second;
    // A collider made before the world last forgot its meshes (a scene reload) brings
    // the forms it was made with.
    std::shared_ptr<MeshShape> shape = prepared != nullptr && &prepared->Source() == mesh.get()
                                           ? prepared
                                           : std::make_shared<MeshShape>(mesh, state_.engine.Log());
    state_.meshes.emplace(mesh.get(), shape);
    return shape;
}

std::shared_ptr<MeshShape> PhysicsBodies::PrepareMesh(const MeshPtr& mesh) {
    std::shared_ptr<MeshShape> shape = MeshFor(mesh, nullptr);
    // Builds the tree ahead of time, sparing the first static or kinematic collider that work. The
    // hull is still left until it is asked for.
    shape->Triangles();
    return shape;
}

// The body, if any, must have been detached when this collider was one of its parts.
void PhysicsBodies::BuildCollider(std::uint32_t slot) {
    ColliderRecord& rec = state_.colliders[slot];
    TearDown(rec);
    Collider* collider = rec.collider.Get();
    if (collider == nullptr) return;
    // Trigger is tested first, so a trigger under a dynamic body keeps an object of its own and
    // adds nothing to the body's shape. A body that is present but not dynamic makes the collider
    // kinematic.
    Role role = Role::Static;
    if (collider->IsTrigger()) {
        role = Role::Trigger;
    } else if (BodyIsDynamic(rec.body)) {
        role = Role::Part;
    } else if (rec.body >= 0) {
        role = Role::Kinematic;
    }
    const Transform& transform = collider->GetTransform();
    // Scale and matrix are remembered as built, for SyncOwnObjects to compare against.
    rec.scale = SafeScale(transform.LossyScale());
    rec.synced = transform.LocalToWorldMatrix();
    const bool convex = role == Role::Part || role == Role::Trigger;
    rec.shape = MakeShape(*collider, rec, convex, role == Role::Trigger);
    // The role is still Inert from TearDown, so the collider has no object and no body takes it as
    // a part.
    if (rec.shape == nullptr) return;
    // The shape carries the slot as well, because a Part has no world object to carry it.
    rec.shape->setUserIndex(static_cast<int>(slot));
    rec.role = role;
    if (role == Role::Part) return;

    const btTransform pose = ShapeFrame(transform, rec.localCenter);
    if (role == Role::Kinematic) {
        // Zero mass means forces do not move it; SyncOwnObjects sets its pose from the node.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, rec.shape.get());
        info.m_startWorldTransform = pose;
        auto rigid = std::make_unique<btRigidBody>(info);
        rigid->setCollisionFlags(rigid->getCollisionFlags() |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        // Must be set before the body is added. Bullet puts zero-mass bodies to sleep on adding,
        // and this state is one that an ordinary state change does not replace.
        rigid->setActivationState(DISABLE_DEACTIVATION);
        rigid->setUserIndex(static_cast<int>(slot));
        state_.world.addRigidBody(rigid.get(), kGroupKinematic, kMaskKinematic);
        rec.object = std::move(rigid);
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(rec.shape.get());
    object->setWorldTransform(pose);
    object->setUserIndex(static_cast<int>(slot));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // Overlaps with a trigger are still found, but nothing is pushed by it.
    if (role == Role::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    if (role == Role::Trigger && rec.body >= 0) {
        state_.world.addCollisionObject(object.get(), kGroupCarriedTrigger, kMaskCarriedTrigger);
    } else if (role == Role::Trigger) {
        state_.world.addCollisionObject(object.get(), kGroupTrigger, kMaskTrigger);
    } else {
        state_.world.addCollisionObject(object.get(), kGroupStatic, kMaskStatic);
    }
    // Moved only by this world, which refreshes its bounds itself.
    object->setActivationState(ISLAND_SLEEPING);
    rec.object = std::move(object);
}

std::unique_ptr<btCollisionShape> PhysicsBodies::MakeShape(const Collider& collider,
                                                           ColliderRecord& rec, bool convex,
                                                           bool trigger) {
    // Boxes and spheres look the same mirrored, so they use the scale without signs. Meshes take
    // the signed rec.scale below, or a mirrored node would collide as its unmirrored self.
    const Vec3 scale = glm::abs(rec.scale);
    switch (collider.Shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(collider);
            rec.localCenter = box.Center();
            // A size of (2, 1, 1) under scale (1, 2, 1) gives half extents (1, 1, 0.5).
            const Vec3 half = glm::abs(box.Size()) * 0.5f * scale;
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            if (trigger) shape->setMargin(std::min(shape->getMargin(), kTriggerMargin));
            return shape;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(collider);
            rec.localCenter = sphere.Center();
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale
            // (1, -3, 2) becomes 1.5.
            const float radius =
                std::abs(sphere.Radius()) * std::max(scale.x, std::max(scale.y, scale.z));
            return std::make_unique<btSphereShape>(radius);
        }
        case ColliderShape::Mesh: {
            const auto& meshCollider = static_cast<const MeshCollider&>(collider);
            const MeshPtr& mesh = meshCollider.GetMesh();
            // A collider with no mesh assigned quietly gets no shape; the warning in Unusable is
            // for a mesh that yields nothing.
            if (mesh == nullptr) return nullptr;
            // Held by the record for as long as the shape lives, since the scaled tree shape
            // refers to the tree inside it.
            rec.mesh = MeshFor(mesh, meshCollider.prepared_);
            if (convex) {
                const std::vector<Vec3>& points = rec.mesh->HullPoints();
                if (points.empty()) return Unusable(collider, rec);
                // Hull points are stored relative to this centre, so the shape has to be placed
                // there to land back on the mesh.
                rec.localCenter = rec.mesh->HullCenter();
                auto hull = std::make_unique<btConvexHullShape>(
                    &points[0].x, static_cast<int>(points.size()), sizeof(Vec3));
                hull->setLocalScaling(ToBt(rec.scale));
                hull->setMargin(trigger ? kTriggerMargin : kHullMargin);
                return hull;
            }
            // One tree serves all colliders of the mesh; the wrapper returned below adds this
            // collider's scale. Its vertices are in mesh space, hence the zero centre.
            btBvhTriangleMeshShape* tree = rec.mesh->Triangles();
            if (tree == nullptr) return Unusable(collider, rec);
            rec.localCenter = Vec3(0.0f);
            // The triangles stay: ray hits read texture coordinates from them.
            return std::make_unique<btScaledBvhTriangleMeshShape>(tree, ToBt(rec.scale));
        }
    }
    return nullptr;
}

std::unique_ptr<btCollisionShape> PhysicsBodies::Unusable(const Collider& collider,
                                                          ColliderRecord& rec) {
    state_.engine.Log().Warning("MeshCollider on " + NodeName(collider) + ": mesh " +
                                (rec.mesh->Source().name.empty()
                                     ? std::string("(unnamed)")
                                     : "'" + rec.mesh->Source().name + "'") +
                                " has nothing to collide with; the collider takes no part");
    // Lets go of the mesh forms, as no shape will use them. The null result then leaves the
    // collider Inert.
    ReleaseMesh(rec);
    return nullptr;
}

void PhysicsBodies::DetachBody(int body) {
    BodyRecord& rec = state_.bodies[static_cast<std::size_t>(body)];
    // Does nothing for a body that has no rigid body, so calling it again is harmless. The rigid
    // body goes before ownShape, which it may point at.
    if (rec.rigid != nullptr) {
        state_.world.removeRigidBody(rec.rigid.get());
        rec.rigid.reset();
    }
    rec.ownShape.reset();
    rec.parts.clear();
}

void PhysicsBodies::AttachBody(int body) {
    BodyRecord& rec = state_.bodies[static_cast<std::size_t>(body)];
    DetachBody(body);
    Rigidbody* rb = rec.body.Get();
    // A kinematic body gets no rigid body here: its colliders are separate kinematic objects that
    // follow their nodes.
    if (rb == nullptr || !rec.live || rb->IsKinematic()) return;

    // Parts are gathered in slot order, and a compound adds its children in the same order, so
    // child i is parts[i].
    for (std::uint32_t s = 0; s < state_.colliders.size(); ++s) {
        const ColliderRecord& part = state_.colliders[s];
        if (part.live && part.body == body && part.role == Role::Part) rec.parts.push_back(s);
    }
    const Transform& bodyTransform = rb->GetTransform();
    // Records the pose being built from, so the next sync does not take it for a move.
    NoteSynced(rec, bodyTransform);
    rec.scale = SafeScale(bodyTransform.LossyScale());
    const btTransform nodeFrame = NodeFrame(bodyTransform);
    const btTransform toNode = nodeFrame.inverse();

    btCollisionShape* shape = nullptr;
    rec.descendantParts = false;
    // The sphere just gives the body an inertia to turn with; it is added to the world below with
    // empty collision masks.
    if (rec.parts.empty()) {
        rec.ownShape = std::make_unique<btSphereShape>(kBodylessRadius);
        shape = rec.ownShape.get();
        rec.offset.setIdentity();
    } else if (rec.parts.size() == 1) {
        const ColliderRecord& part = state_.colliders[rec.parts[0]];
        const Transform& partTransform = part.collider->GetTransform();
        // Bullet puts the centre of mass at the shape's origin, so offset places that origin in
        // the node's frame. A box centred at (0, 1, 0) on an unscaled body node gives an offset of
        // one unit up. The shape stays owned by the collider.
        rec.offset = toNode * ShapeFrame(partTransform, part.localCenter);
        rec.descendantParts = &partTransform != &bodyTransform;
        shape = part.shape.get();
    } else {
        // Several parts: a compound around the middle of their bounds.
        btVector3 lo(0, 0, 0);
        btVector3 hi(0, 0, 0);
        scratchFrames_.clear();
        for (std::size_t i = 0; i < rec.parts.size(); ++i) {
            const ColliderRecord& part = state_.colliders[rec.parts[i]];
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
        // Boxes spanning x from -1 to 1 and from 3 to 5 have their middle at 2. The children,
        // centred at 0 and 4, are shifted to -2 and 2, and offset puts the 2 back.
        const btVector3 middle = (lo + hi) * 0.5f;
        const btTransform shift(btQuaternion::getIdentity(), -middle);
        auto compound =
            std::make_unique<btCompoundShape>(false, static_cast<int>(rec.parts.size()));
        for (std::size_t i = 0; i < rec.parts.size(); ++i) {
            compound->addChildShape(shift * scratchFrames_[static_cast<int>(i)],
                                    state_.colliders[rec.parts[i]].shape.get());
        }
        rec.offset = btTransform(btQuaternion::getIdentity(), middle);
        rec.ownShape = std::move(compound);
        shape = rec.ownShape.get();
    }
    // The simulated pose is the node's frame times offset; WriteBack uses the inverse to get from
    // there back to the node.
    rec.offsetInverse = rec.offset.inverse();
    rec.chainVersion = rec.descendantParts ? ChainVersion(rec) : 0;

    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(rb->Mass(), inertia);
    btRigidBody::btRigidBodyConstructionInfo info(rb->Mass(), nullptr, shape, inertia);
    info.m_startWorldTransform = nodeFrame * rec.offset;
    rec.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& rigid = *rec.rigid;
    // Kept from falling asleep, so a force applied after a long rest still acts without waking the
    // body first.
    rigid.setActivationState(DISABLE_DEACTIVATION);
    // No gyroscopic term: a free body keeps its spin, and a torque changes the spin by
    // exactly the inverse inertia times the torque times the step.
    rigid.setFlags(0);
    // Objects of single colliders keep a collider slot in this index. A body has -1 here and its
    // own slot in the second index, so the two cannot be confused.
    rigid.setUserIndex(-1);
    rigid.setUserIndex2(body);
    if (!rb->UseGravity()) {
        // Set before the body joins the world, because Bullet gives a body the world's gravity on
        // adding unless this flag is present.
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
        // A plank of 2 by 0.1 by 1 is swept once it moves more than 0.1 in a step, with a sphere
        // of radius 0.025. The floor of 0.001 keeps the threshold above zero, which Bullet would
        // read as sweeping turned off.
        const float thinnest = std::max(0.001f, extent[extent.minAxis()]);
        rigid.setCcdMotionThreshold(thinnest);
        rigid.setCcdSweptSphereRadius(thinnest * 0.25f);
    }
    // The component keeps the velocity across rebuilds, so changing a collider does not stop a
    // moving body.
    rigid.setLinearVelocity(ToBt(rb->velocity_));
    rigid.setAngularVelocity(ToBt(rb->angularVelocity_ / kDegreesPerRadian));
    rec.stepStart = rigid.getWorldTransform();
    if (rec.parts.empty()) {
        state_.world.addRigidBody(&rigid, 0, 0);
    } else {
        state_.world.addRigidBody(&rigid, kGroupDynamic, kMaskDynamic);
    }
    state_.world.HoldBody(rigid);
}

// Sum of the local versions of the transforms between each part and the body; it grows
// whenever a part moves relative to the body.
std::uint64_t PhysicsBodies::ChainVersion(const BodyRecord& rec) const {
    const Rigidbody* rb = rec.body.Get();
    if (rb == nullptr) return 0;
    const Transform* bodyTransform = &rb->GetTransform();
    std::uint64_t sum = 0;
    for (std::uint32_t s : rec.parts) {
        const Collider* c = state_.colliders[s].collider.Get();
        if (c == nullptr) continue;
        // The walk stops short of the body's own transform. Moving the whole body leaves the sum
        // alone and is handled as a teleport, not a rebuild.
        for (const Transform* t = &c->GetTransform(); t != nullptr && t != bodyTransform;
             t = t->Parent()) {
            sum += t->LocalVersion();
        }
    }
    return sum;
}

void PhysicsBodies::RemoveEverything() {
    for (ColliderRecord& rec : state_.colliders) {
        if (!rec.live) continue;
        // Components may outlive these records. With the slot cleared, a later removal does
        // nothing instead of touching a slot that is gone.
        if (Collider* c = rec.collider.Get()) c->slot_ = -1;
    }
    for (std::size_t b = 0; b < state_.bodies.size(); ++b) {
        if (state_.bodies[b].live) {
            if (Rigidbody* rb = state_.bodies[b].body.Get()) rb->slot_ = -1;
        }
        // All bodies are detached before the loop below destroys the shapes they point at.
        DetachBody(static_cast<int>(b));
    }
    for (ColliderRecord& rec : state_.colliders) TearDown(rec);
    state_.colliders.clear();
    state_.bodies.clear();
    state_.freeColliders.clear();
    state_.freeBodies.clear();
    // Pending marks name slots that no longer exist.
    markedColliders_.clear();
    markedBodies_.clear();
}

// ---- Per-step passes -----------------------------------------------------------------------

void PhysicsBodies::SyncOwnObjects() {
    for (std::uint32_t s = 0; s < state_.colliders.size(); ++s) {
        ColliderRecord& rec = state_.colliders[s];
        // Parts and Inert colliders have no object; Parts are followed through their body in
        // SyncDynamicBodies.
        if (rec.object == nullptr) continue;
        const Collider* collider = rec.collider.Get();
        if (collider == nullptr) continue;
        const Transform& transform = collider->GetTransform();
        const Mat4& world = transform.LocalToWorldMatrix();
        if (world == rec.synced) continue;
        rec.synced = world;
        // Scale is built into the shape, so a change of it needs a new shape, and BuildCollider
        // then places the object as well. Other moves just set the pose and refresh the bounds.
        if (ScaleDiffers(SafeScale(transform.LossyScale()), rec.scale)) {
            MarkCollider(s);
            Flush();
            continue;
        }
        rec.object->setWorldTransform(ShapeFrame(transform, rec.localCenter));
        state_.world.updateSingleAabb(rec.object.get());
        ++rec.poseStamp;
    }
}

void PhysicsBodies::NoteSynced(BodyRecord& rec, const Transform& transform) {
    // For a root node the local version covers the whole pose. A child can also be moved by its
    // ancestors, which leaves its own version alone, so its world matrix is kept instead.
    // NodeMoved must make the same choice.
    rec.syncedVersion = transform.LocalVersion();
    if (transform.Parent() != nullptr) rec.synced = transform.LocalToWorldMatrix();
}

bool PhysicsBodies::NodeMoved(const BodyRecord& rec, const Transform& transform) {
    if (transform.Parent() == nullptr) return transform.LocalVersion() != rec.syncedVersion;
    return transform.LocalToWorldMatrix() != rec.synced;
}

void PhysicsBodies::SyncDynamicBodies() {
    for (std::size_t b = 0; b < state_.bodies.size(); ++b) {
        BodyRecord& rec = state_.bodies[b];
        if (rec.rigid == nullptr) continue;
        const Rigidbody* rb = rec.body.Get();
        if (rb == nullptr) continue;
        const Transform& transform = rb->GetTransform();
        const bool moved = NodeMoved(rec, transform);
        // Summing versions means walking up from each part, so it is done only when some part sits
        // on a node other than the body's.
        const bool partsMoved = rec.descendantParts && ChainVersion(rec) != rec.chainVersion;
        if (!moved && !partsMoved) continue;
        // Part placement and scale are built into the shape and offset, so a pose change alone
        // would leave them stale.
        if (partsMoved || ScaleDiffers(SafeScale(transform.LossyScale()), rec.scale)) {
            RebuildBody(static_cast<int>(b));
            continue;
        }
        // Moved by game code: teleport, keeping the velocity.
        NoteSynced(rec, transform);
        const btTransform pose = NodeFrame(transform) * rec.offset;
        rec.rigid->setWorldTransform(pose);
        // Bullet keeps a second pose for interpolation, and both have to jump together.
        rec.rigid->setInterpolationWorldTransform(pose);
        // The world-space inertia depends on the rotation, and ApplyForces may apply a torque
        // impulse before the step would refresh it.
        rec.rigid->updateInertiaTensor();
        state_.world.HoldBody(*rec.rigid);
        ++rec.poseStamp;
    }
}

void PhysicsBodies::NoteStepStart() {
    for (BodyRecord& rec : state_.bodies) {
        if (rec.rigid != nullptr) rec.stepStart = rec.rigid->getWorldTransform();
    }
}

void PhysicsBodies::ApplyForces() {
    for (BodyRecord& rec : state_.bodies) {
        Rigidbody* rb = rec.body.Get();
        if (!rec.live || rb == nullptr) continue;
        if (rec.rigid != nullptr) {
            btRigidBody& rigid = *rec.rigid;
            // Set velocities go in before impulses, which add to them. A set velocity of 1 and an
            // impulse of 4 on mass 2 give 3; the other way round the impulse would be lost.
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
        // Cleared for kinematic bodies too, so forces collected while kinematic do not pile up and
        // hit at once when the body turns dynamic.
        rb->velocitySet_ = false;
        rb->pendingForce_ = rb->pendingTorque_ = Vec3(0.0f);
        rb->pendingImpulse_ = rb->pendingAngularImpulse_ = Vec3(0.0f);
    }
}

void PhysicsBodies::WriteBack() {
    for (BodyRecord& rec : state_.bodies) {
        if (rec.rigid == nullptr) continue;
        Rigidbody* rb = rec.body.Get();
        if (rb == nullptr) continue;
        const btTransform& simulated = rec.rigid->getWorldTransform();
        // A body the step left exactly where it was keeps its stamp.
        if (!(simulated == rec.stepStart)) ++rec.poseStamp;
        const btTransform pose = simulated * rec.offsetInverse;
        Transform& transform = rb->GetTransform();
        const Vec3 position = ToVec3(pose.getOrigin());
        const Quat rotation = ToQuat(pose.getRotation());
        // Without a parent, local and world pose are the same, so both parts are set in one call.
        if (transform.Parent() == nullptr) {
            transform.SetLocalPositionAndRotation(position, rotation);
        } else {
            transform.SetPosition(position);
            transform.SetRotation(rotation);
        }
        // Must follow the writes above, or the next sync would see the body's own motion as a
        // teleport.
        NoteSynced(rec, transform);
        rb->velocity_ = ToVec3(rec.rigid->getLinearVelocity());
        rb->angularVelocity_ = ToVec3(rec.rigid->getAngularVelocity()) * kDegreesPerRadian;
    }
}

// The broadphase last took a dynamic body's bounds as the step began; the step moved it.
// Where it went lies in what the broadphase has for it (so casts and the trigger
// candidates see it), and so does where it started: the bounds hold all of the step's
// motion.
void PhysicsBodies::RefreshBodyBounds() {
    for (BodyRecord& rec : state_.bodies) {
        // Bodies without parts are skipped, as they were added with empty masks and collide with
        // nothing.
        if (rec.rigid != nullptr && !rec.parts.empty()) state_.world.HoldBodyMotion(*rec.rigid);
    }
}

}  // namespace engine
