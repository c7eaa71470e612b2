#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/MeshShape.h"
#include "engine/scene/Ref.h"

namespace engine {

class Engine;

// Broadphase groups, and which groups each pairs with. Solid pairs are the simulation's;
// a pair with a trigger is only a candidate for the trigger tests (the dispatcher never
// computes contacts for it). A trigger without a body never pairs with a static collider
// (such a pair needs a body on one side); one carried by a body may. Bodies without a
// solid collider are in no group.
inline constexpr int kGroupDynamic = 1 << 0;
inline constexpr int kGroupStatic = 1 << 1;
inline constexpr int kGroupKinematic = 1 << 2;
inline constexpr int kGroupTrigger = 1 << 3;         // a trigger without a body
inline constexpr int kGroupCarriedTrigger = 1 << 4;  // a trigger on a body
inline constexpr int kGroupAnyTrigger = kGroupTrigger | kGroupCarriedTrigger;
inline constexpr int kMaskDynamic =
    kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupAnyTrigger;
inline constexpr int kMaskStatic = kGroupDynamic | kGroupCarriedTrigger;
inline constexpr int kMaskKinematic = kGroupDynamic | kGroupAnyTrigger;
inline constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic | kGroupCarriedTrigger;
inline constexpr int kMaskCarriedTrigger =
    kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupAnyTrigger;

enum class Role : std::uint8_t {
    Inert,      // no usable shape (a mesh collider without mesh)
    Part,       // solid collider of a dynamic body: part of the body's shape
    Static,     // solid collider without a body: follows its node
    Kinematic,  // solid collider of a kinematic body: follows its node, pushes bodies
    Trigger,    // any trigger: follows its node
};

// Pose stamps name "where an object is": they change whenever it moves or is rebuilt.
inline constexpr std::uint64_t kNoStamp = ~std::uint64_t{0};

// A pair the broadphase keeps between a trigger and another object, with what the last
// exact test of it found.
struct TriggerCandidate {
    const btCollisionObject* other = nullptr;
    std::uint64_t triggerStamp = kNoStamp;  // the poses the last test saw
    std::uint64_t otherStamp = kNoStamp;
    std::uint64_t touching = 0;  // bit i: part i of the other side overlapped the trigger
};

struct ColliderRecord {
    Ref<Collider> collider;
    bool live = false;
    int body = -1;  // slot of the body it belongs to, or -1
    Role role = Role::Inert;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // its own object unless it is a Part
    std::shared_ptr<MeshShape> mesh;
    Vec3 localCenter{0.0f};       // the shape's origin in the node's local space
    Vec3 scale{1.0f};             // the node's world scale the shape was built for
    Mat4 synced{0.0f};            // the node's world matrix the pose was last taken from
    std::uint64_t poseStamp = 0;  // its own object's pose
    // A trigger's broadphase pairs; a pair of two triggers is kept by the lower slot.
    std::vector<TriggerCandidate> candidates;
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
    btTransform stepStart = btTransform::getIdentity();  // simulated pose before the step
    std::uint64_t poseStamp = 0;                         // the simulated pose
};

// Contacts are never computed for a pair with a trigger: such pairs are only kept so
// that the trigger tests can take their candidates from the broadphase.
class WorldDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

// The simulation library's world with two passes of its step cut short where their
// results are never used here, so each step computes the same as the library's own:
//   - bodies never sleep and every contact is solved in one batch, so the islands of
//     touching bodies (which serve only to put islands to sleep and to solve them apart)
//     are not built;
//   - predictive contacts are made only for bodies whose step is long enough for swept
//     motion; the others are passed by without predicting their turn.
class SimulationWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void calculateSimulationIslands() override {}
    void solveConstraints(btContactSolverInfo& solverInfo) override;
    void createPredictiveContacts(btScalar timeStep) override;

private:
    btAlignedObjectArray<btRigidBody*> swept_;  // reused
};

// Everything the physics world keeps: the simulation library's objects and the records
// of the colliders and bodies taking part, with the look-ups that casts and trigger
// tests share. Records are named by slot (an index reused once its record is free).
struct WorldState {
    explicit WorldState(Engine& owner);
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;
    ~WorldState();

    // Whether a collider takes part and its node's layer is in `mask`.
    bool Sees(std::uint32_t slot, std::uint32_t mask) const;
    // Whether a trigger and another collider may pair: a body on one side, and not both
    // of the same body.
    static bool PairAllowed(const ColliderRecord& a, const ColliderRecord& b) {
        if (a.body < 0 && b.body < 0) return false;
        return a.body != b.body;
    }
    // The body a collision object simulates, or nullptr for a collider's own object.
    const BodyRecord* BodyOfObject(const btCollisionObject& object) const;
    // Puts every pair of this object whose broadphase bounds overlap into the pair cache
    // now, rather than at the next step's pass (for objects built or moved between the
    // simulation step and the trigger tests).
    void FindPairsNow(btCollisionObject& object);

    Engine& engine;
    btDefaultCollisionConfiguration config;
    WorldDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SimulationWorld world;

    std::vector<ColliderRecord> colliders;
    std::vector<std::uint32_t> freeColliders;
    std::vector<BodyRecord> bodies;
    std::vector<std::uint32_t> freeBodies;
    std::unordered_map<const Mesh*, std::shared_ptr<MeshShape>> meshes;

private:
    btNodeStack pairStack_;  // reused by FindPairsNow
};

// Calls `visit(index, shape, pose)` for each child of a dynamic body's simulated shape
// placed at `pose` (the shape itself when it is not a compound), with the child's pose.
template <class Visit>
void ForEachPart(const btCollisionShape& shape, const btTransform& pose, Visit&& visit) {
    if (!shape.isCompound()) {
        visit(0, shape, pose);
        return;
    }
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        visit(i, *compound.getChildShape(i), pose * compound.getChildTransform(i));
    }
}

}  // namespace engine
