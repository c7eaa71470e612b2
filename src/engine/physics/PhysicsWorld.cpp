/*
 * Routes the public physics calls to the parts held by Impl, which work on one shared WorldState.
 * A step simulates the bodies, looks for trigger overlaps at the resulting poses and then
 * dispatches the events; casts take changed node poses first and search that same state.
 * Components enter and leave through the Add and Remove calls, and slot_ ties each of them to its
 * record while it takes part. The WorldProbe functions at the end repeat overlap tests, casts and
 * broadphase pairing by exhaustive search, so that their results can be compared with the normal
 * ones.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/Casts.h"
#include "engine/physics/internal/PhysicsBodies.h"
#include "engine/physics/internal/TriggerEvents.h"
#include "engine/physics/internal/TriggerOverlaps.h"
#include "engine/physics/internal/WorldProbe.h"
#include "engine/physics/internal/WorldState.h"
#include "engine/runtime/Engine.h"

namespace engine {

// The world's parts, each with one responsibility: the state they share, the bodies and
// colliders with the simulation, the trigger tests and their events, and the casts.
// Declaration order matters: the bodies are removed (which ends their broadphase pairs)
// while the trigger tests still listen to the pair cache.
class PhysicsWorld::Impl {
public:
    // Members are built in declaration order, so state and events exist before overlaps takes
    // references to them.
    explicit Impl(Engine& engine)
        : state(engine), overlaps(state, events), bodies(state), casts(state) {}

    // The order matters: overlaps are looked for at the poses the simulation just produced, and
    // hooks, which may add or remove objects, run only when both are done.
    void Step() {
        bodies.Step(state.engine.GetTime().fixedDeltaTime);
        overlaps.FindOverlaps();
        events.Dispatch();
    }

    void RemoveCollider(Collider& collider) {
        // A negative slot means the collider takes no part. Returning here also keeps -1 from
        // becoming a huge unsigned slot in the cast below.
        if (collider.slot_ < 0) return;
        // Events know the collider by its slot, so they are told first, while the slot still
        // belongs to it.
        events.Remove(static_cast<std::uint32_t>(collider.slot_));
        bodies.RemoveCollider(collider);
    }

    void SceneUnloaded() {
        bodies.SceneUnloaded();
        events.Clear();
    }

    void SetGravity(Vec3 g) {
        // One bad component rejects the whole vector. A NaN or infinity would otherwise spread
        // through the velocity and pose of every body that uses gravity.
        if (!(std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z))) {
            state.engine.Log().Warning("PhysicsWorld: gravity is not finite; it is left as it was");
            return;
        }
        state.world.setGravity(ToBt(g));
    }

    WorldState state;
    TriggerEvents events;
    TriggerOverlaps overlaps;
    PhysicsBodies bodies;
    Casts casts;
};

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* world = engine.FindSystem<PhysicsWorld>()) return *world;
    return engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
}

PhysicsWorld::PhysicsWorld(Engine& engine)
    : impl_(std::make_unique<Impl>(engine)), casts_(engine.GetTime()) {}

PhysicsWorld::~PhysicsWorld() = default;

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask) {
    impl_->bodies.SyncAll();
    std::optional<RaycastHit> hit = impl_->casts.Raycast(origin, direction, maxDistance, layerMask);
    // Misses are recorded too, with an empty hit. The record holds its own copy, so the caller's
    // result does not depend on recording.
    if (casts_.Recording()) {
        casts_.Record(
            {CastRecord::Kind::Ray, origin, direction, 0.0f, maxDistance, layerMask, hit});
    }
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, std::uint32_t layerMask) {
    impl_->bodies.SyncAll();
    std::optional<RaycastHit> hit =
        impl_->casts.SphereCast(origin, radius, direction, maxDistance, layerMask);
    // The kind follows the call and not the radius: a sphere cast with radius 0 is still logged as
    // Sphere.
    if (casts_.Recording()) {
        casts_.Record(
            {CastRecord::Kind::Sphere, origin, direction, radius, maxDistance, layerMask, hit});
    }
    return hit;
}

Vec3 PhysicsWorld::Gravity() const {
    return ToVec3(impl_->state.world.getGravity());
}
void PhysicsWorld::SetGravity(Vec3 metresPerSecondSquared) {
    impl_->SetGravity(metresPerSecondSquared);
}
void PhysicsWorld::SyncTransforms() {
    impl_->bodies.SyncAll();
}
std::size_t PhysicsWorld::ColliderCount() const {
    return impl_->bodies.ColliderCount();
}
std::size_t PhysicsWorld::BodyCount() const {
    return impl_->bodies.BodyCount();
}
std::size_t PhysicsWorld::OverlapCount() const {
    return impl_->events.OverlapCount();
}

void PhysicsWorld::OnPhysicsStep(Engine& /*engine*/) {
    impl_->Step();
}
void PhysicsWorld::OnSceneUnloaded(Engine& /*engine*/) {
    impl_->SceneUnloaded();
    // Only the records go; whether recording is on stays as it was.
    casts_.Clear();
}
void PhysicsWorld::CollectOverlaps(std::vector<ColliderPair>& out) const {
    out.clear();
    impl_->events.ForEachOverlap([&](const Ref<Collider>& a, const Ref<Collider>& b) {
        out.push_back({a, b});
    });
}

std::shared_ptr<MeshShape> PhysicsWorld::PrepareMesh(const MeshPtr& mesh) {
    return impl_->bodies.PrepareMesh(mesh);
}
void PhysicsWorld::AddCollider(Collider& collider) {
    impl_->bodies.AddCollider(collider);
}
void PhysicsWorld::RemoveCollider(Collider& collider) {
    impl_->RemoveCollider(collider);
}
// Only delivers events, at once instead of at the next Dispatch. The collider's record is given up
// separately, through RemoveCollider.
void PhysicsWorld::ColliderDestroyed(Collider& collider) {
    impl_->events.DeliverNowFor(collider);
}
void PhysicsWorld::ColliderChanged(Collider& collider) {
    impl_->bodies.ColliderChanged(collider);
}
Rigidbody* PhysicsWorld::BodyOf(const Collider& collider) const {
    return impl_->bodies.BodyOf(collider);
}
void PhysicsWorld::AddBody(Rigidbody& body) {
    impl_->bodies.AddBody(body);
}
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    impl_->bodies.RemoveBody(body);
}
void PhysicsWorld::BodyChanged(Rigidbody& body) {
    impl_->bodies.BodyChanged(body);
}

// ---- WorldProbe ---------------------------------------------------------------------------

namespace {

// Puts the lower address first, so that (a, b) and (b, a) become the same pair. The order holds
// only within one run of the program.
WorldProbe::Pair Ordered(const Collider* a, const Collider* b) {
    return a < b ? WorldProbe::Pair{a, b} : WorldProbe::Pair{b, a};
}

}  // namespace

// True when the collider's forms are ready with their triangles and, if it takes part now, its
// live record uses that very MeshShape. A record holding another shape object gives false, even if
// that shape describes the same mesh.
bool WorldProbe::MeshFormsBuiltAhead(const PhysicsWorld& world, const MeshCollider& collider) {
    const std::shared_ptr<MeshShape>& prepared = collider.prepared_;
    if (prepared == nullptr || !prepared->TrianglesReady()) return false;
    for (const ColliderRecord& rec : world.impl_->state.colliders) {
        if (rec.live && rec.collider.Get() == &collider) return rec.mesh == prepared;
    }
    return true;  // takes no part now
}

// Lists the overlaps the events hold as of the last step, without testing anything again. Sorted
// like the result of ExhaustivePairs, so the two lists can be compared element by element.
std::vector<WorldProbe::Pair> WorldProbe::StepPairs(const PhysicsWorld& world) {
    std::vector<Pair> pairs;
    world.impl_->events.ForEachOverlap([&](const Ref<Collider>& a, const Ref<Collider>& b) {
        pairs.push_back(Ordered(a.Get(), b.Get()));
    });
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

std::vector<WorldProbe::Pair> WorldProbe::ExhaustivePairs(PhysicsWorld& world) {
    return ExhaustivePairs(world, Tests::Same);
}

std::vector<WorldProbe::Pair> WorldProbe::ExhaustivePairs(PhysicsWorld& world, Tests tests) {
    std::vector<TriggerOverlaps::SlotPair> slots;
    // This method does not sync poses first, unlike the exhaustive casts below, so a node moved
    // since the last sync is not picked up here.
    world.impl_->overlaps.ExhaustivePairs(slots, tests == Tests::General);
    const std::vector<ColliderRecord>& records = world.impl_->state.colliders;
    std::vector<Pair> pairs;
    pairs.reserve(slots.size());
    // The pairs come as slots, which are indexes into state.colliders.
    for (const auto& [a, b] : slots) {
        pairs.push_back(Ordered(records[a].collider.Get(), records[b].collider.Get()));
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// Goes through the same Casts::Raycast as the normal ray cast after the same sync, changing only
// how colliders are searched, so a differing result points at the search or the shape tests. It is
// not added to the cast log.
std::optional<RaycastHit> WorldProbe::ExhaustiveRaycast(PhysicsWorld& world, Vec3 origin,
                                                        Vec3 direction, float maxDistance,
                                                        std::uint32_t layerMask, Tests tests) {
    world.impl_->bodies.SyncAll();
    return world.impl_->casts.Raycast(origin, direction, maxDistance, layerMask,
                                      tests == Tests::Same
                                          ? Casts::Search::EveryCollider
                                          : Casts::Search::EveryColliderGeneralTests);
}

std::optional<RaycastHit> WorldProbe::ExhaustiveSphereCast(PhysicsWorld& world, Vec3 origin,
                                                           float radius, Vec3 direction,
                                                           float maxDistance,
                                                           std::uint32_t layerMask, Tests tests) {
    world.impl_->bodies.SyncAll();
    return world.impl_->casts.SphereCast(origin, radius, direction, maxDistance, layerMask,
                                         tests == Tests::Same
                                             ? Casts::Search::EveryCollider
                                             : Casts::Search::EveryColliderGeneralTests);
}

namespace {

// The node a collision object stands for, by name.
std::string ObjectName(const WorldState& state, const btCollisionObject& object) {
    // A user index of 0 or more is a collider's slot. A negative one marks an object that belongs
    // to a body, which is looked up through its record instead.
    if (object.getUserIndex() >= 0) {
        const Collider* c =
            state.colliders[static_cast<std::size_t>(object.getUserIndex())].collider.Get();
        return c != nullptr ? c->GetNode().Name() : "?";
    }
    const BodyRecord* body = state.BodyOfObject(object);
    const Rigidbody* rb = body != nullptr ? body->body.Get() : nullptr;
    return rb != nullptr ? rb->GetNode().Name() : "?";
}

}  // namespace

// Checks the broadphase against a brute-force search: returns the object pairs whose boxes overlap
// and whose filters let them meet, but which the pair cache does not hold. An empty result means
// that none was missed. The cost grows with the square of the object count: 100 objects make 4950
// tests.
std::vector<std::pair<std::string, std::string>> WorldProbe::MissingPairs(PhysicsWorld& world) {
    world.impl_->bodies.SyncAll();
    WorldState& state = world.impl_->state;
    // The pairs are brought up to date after the sync; otherwise objects that had just moved would
    // be reported as missing.
    state.broadphase.FindNewPairs();
    // The cast is unchecked, so the broadphase must have been given a hashed pair cache.
    auto& cache =
        static_cast<btHashedOverlappingPairCache&>(*state.broadphase.getOverlappingPairCache());
    const btCollisionObjectArray& objects = state.world.getCollisionObjectArray();
    std::vector<std::pair<std::string, std::string>> missing;
    for (int i = 0; i < objects.size(); ++i) {
        btBroadphaseProxy* a = objects[i]->getBroadphaseHandle();
        // Starting at i + 1 visits each unordered pair once and never pairs an object with itself.
        for (int j = i + 1; j < objects.size(); ++j) {
            btBroadphaseProxy* b = objects[j]->getBroadphaseHandle();
            // An object without a proxy is not in the broadphase and cannot pair. The null tests
            // must come first, as the filter reads both proxies; pairs that the filter turns down
            // are absent on purpose.
            if (a == nullptr || b == nullptr || !cache.needsBroadphaseCollision(a, b)) continue;
            if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax) ||
                cache.findPair(a, b) != nullptr) {
                continue;
            }
            missing.emplace_back(ObjectName(state, *objects[i]), ObjectName(state, *objects[j]));
        }
    }
    return missing;
}

// Refreshes the pairs before counting but does not sync node poses, so the count stands for the
// poses the world already holds.
std::size_t WorldProbe::BroadphasePairs(PhysicsWorld& world) {
    world.impl_->state.broadphase.FindNewPairs();
    return static_cast<std::size_t>(
        world.impl_->state.broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}

// Works one way: nothing here switches the solver back, so it lasts for this world unless the
// solver is told otherwise.
void WorldProbe::UseLibrarySolver(PhysicsWorld& world) {
    world.impl_->state.solver.UseLibraryPasses(true);
}

}  // namespace engine
