#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/internal/WorldState.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// The colliders and bodies taking part, and the simulation's side of them: builds each
// record's shape and simulated object, keeps them where their nodes are, applies the
// forces game code added, runs the simulation step and writes the dynamic bodies' poses
// back to their nodes.
//
// Changes mark the colliders and bodies they touch; the marked ones are rebuilt at once
// (bodies taken out of the simulation first, so no body ever holds a shape that is being
// replaced). Trigger overlaps are not its business: it only keeps the pose stamps and
// step start poses the trigger tests read.
class PhysicsBodies {
public:
    explicit PhysicsBodies(WorldState& state);
    PhysicsBodies(const PhysicsBodies&) = delete;
    PhysicsBodies& operator=(const PhysicsBodies&) = delete;
    ~PhysicsBodies();

    // Components coming and going (called through PhysicsWorld).
    void AddCollider(Collider& collider);
    // The shared collision forms of `mesh`, its triangle tree built now.
    std::shared_ptr<MeshShape> PrepareMesh(const MeshPtr& mesh);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    Rigidbody* BodyOf(const Collider& collider) const;
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);

    // Takes every node pose changed since the last look; nothing to do when no transform
    // in the scene changed.
    void SyncAll();
    // One simulation step of `dt` seconds: moved nodes taken, start poses noted, forces
    // applied, the step, dynamic poses written back, colliders carried by them moved, and
    // the broadphase's bounds of every dynamic body made to hold where it went.
    void Step(float dt);

    void SceneUnloaded();

    std::size_t ColliderCount() const;
    std::size_t BodyCount() const;

private:
    std::uint32_t AllocCollider();
    std::uint32_t AllocBody();
    static int ResolveBody(const Collider& collider);
    bool BodyIsDynamic(int body) const;

    void MarkBody(int body);
    void MarkCollider(std::uint32_t slot);
    void Reresolve(std::uint32_t slot);
    void RebuildBody(int body);
    void Flush();

    void TearDown(ColliderRecord& rec);
    void ReleaseMesh(ColliderRecord& rec);
    std::shared_ptr<MeshShape> MeshFor(const MeshPtr& mesh,
                                       const std::shared_ptr<MeshShape>& prepared);
    void BuildCollider(std::uint32_t slot);
    std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, ColliderRecord& rec,
                                                bool convex, bool trigger);
    std::unique_ptr<btCollisionShape> Unusable(const Collider& collider, ColliderRecord& rec);
    void DetachBody(int body);
    void AttachBody(int body);
    std::uint64_t ChainVersion(const BodyRecord& rec) const;
    void RemoveEverything();

    void SyncOwnObjects();
    static void NoteSynced(BodyRecord& rec, const Transform& transform);
    static bool NodeMoved(const BodyRecord& rec, const Transform& transform);
    void SyncDynamicBodies();
    void NoteStepStart();
    void ApplyForces();
    void WriteBack();
    void RefreshBodyBounds();

    WorldState& state_;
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
};

}  // namespace engine
