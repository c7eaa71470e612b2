#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Mesh.h"
#include "engine/physics/PhysicsDebug.h"
#include "engine/physics/RaycastHit.h"
#include "engine/runtime/EngineSystem.h"

namespace engine {

class Collider;
class Engine;
class MeshShape;
class Rigidbody;

// The engine's physics: the simulation behind Rigidbody and the colliders, trigger
// events and casts. One per engine, made on first use by PhysicsWorld::Of (the first
// collider or body that takes part makes it), so game code and tests set nothing up.
//
// Each engine physics step (Time::fixedDeltaTime, 0.02 s) runs exactly one simulation
// step, after the fixed-update hooks and the routines waiting for the step:
//   1. colliders and kinematic bodies take their nodes' current poses (only those whose
//      world pose or scale changed since they were last read); a dynamic body whose
//      node was moved by game code is teleported there;
//   2. forces, torques and impulses added since the last step are applied;
//   3. one simulation step;
//   4. dynamic bodies write their poses to their nodes and update their velocities;
//   5. overlaps of every trigger are tested exactly against the colliders where they
//      are now and compared with the last step's; the leave hooks, then the enter hooks
//      run, on the main thread, after the simulation has finished. A body that moved
//      further than its own thickness in the step and passed through a trigger without
//      being inside it at either end (a fast piece through a thin trigger) gets an enter
//      and then a leave, after those.
// Leaves caused by disabling a collider or hiding its node are sent at the next physics
// step; those caused by destroying a node are sent while its destruction is carried
// out, so the destroyed collider is still whole when the other side hears of it.
// Hooks may disable colliders, add bodies or destroy nodes: events already queued are
// still delivered in order, and only to objects that still exist.
//
// Casts see every enabled collider (triggers too) where its node is at the moment of
// the cast: poses changed since the last step are taken first. A layer mask has one bit
// per node layer (bit n: layer n); a collider is seen when its node's layer bit is set.
class PhysicsWorld final : public EngineSystem {
public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    // Casts longer than this are cut to it (an infinite cast distance is allowed).
    static constexpr float kMaxCastDistance = 100000.0f;

    // The engine's physics world, made and added to the engine on first use.
    static PhysicsWorld& Of(Engine& engine);

    explicit PhysicsWorld(Engine& engine);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    // The first collider a ray from `origin` along `direction` (any length but zero)
    // meets within `maxDistance` metres, among those `layerMask` sees. A ray that
    // starts inside a box, sphere or convex shape (or on a box's or sphere's surface)
    // does not hit it.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      std::uint32_t layerMask = kAllLayers);
    // The first collider a sphere of `radius` metres swept from `origin` along
    // `direction` meets within `maxDistance` metres. Colliders the sphere already
    // overlaps at the origin are passed by. A radius of 0 casts a ray.
    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance, std::uint32_t layerMask = kAllLayers);

    // Gravity in m/s^2 for every body that uses it; (0, -9.81, 0) by default.
    Vec3 Gravity() const;
    void SetGravity(Vec3 metresPerSecondSquared);

    // Takes every node pose changed since the last look (the casts do this themselves).
    void SyncTransforms();

    // What takes part now: colliders (enabled, on active nodes), bodies, and pairs of
    // colliders overlapping as of the last step.
    std::size_t ColliderCount() const;
    std::size_t BodyCount() const;
    std::size_t OverlapCount() const;

    // For debugging tools (PhysicsDebug.h). Casts are kept only while recording is on;
    // the overlaps are the pairs as of the last step, `out` cleared first and its
    // capacity reused.
    void SetCastRecording(bool on) { casts_.SetRecording(on); }
    const CastLog& RecentCasts() const { return casts_; }
    void CollectOverlaps(std::vector<ColliderPair>& out) const;

    void OnPhysicsStep(Engine& engine) override;
    void OnSceneUnloaded(Engine& engine) override;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WorldProbe;
    class Impl;

    // Called by the components.
    friend class MeshCollider;
    // The collision forms of `mesh` with its triangle tree built, shared with every
    // collider of the mesh.
    std::shared_ptr<MeshShape> PrepareMesh(const MeshPtr& mesh);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderDestroyed(Collider& collider);
    void ColliderChanged(Collider& collider);
    Rigidbody* BodyOf(const Collider& collider) const;
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
    CastLog casts_;
};

}  // namespace engine
