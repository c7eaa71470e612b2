#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "engine/physics/internal/WorldState.h"

namespace engine {

class TriggerEvents;

// Which colliders touch which triggers after each physics step.
//
// Candidates come from the broadphase's own pair cache: the world registers this as the
// cache's pair callback, and every pair it keeps with a trigger on one side is a
// candidate of that trigger (the cache holds every pair whose bounds overlap, and keeps
// some that no longer do for a while). Each step then tests the candidates exactly:
//   - a pair whose sides have not moved since it was last tested keeps that result;
//   - otherwise boxes and spheres are tested in closed form, other convex shapes by
//     their distance, triangle meshes triangle by triangle (only the triangles that
//     reach into the trigger's bounds, and only until one touches);
//   - a solid part of a dynamic body that moved further than its swept-motion threshold
//     (its thinnest extent) in the step, overlaps neither after the last step nor after
//     this one, but whose motion took it through the trigger, is reported as crossed (an
//     enter and a leave). Its motion is the straight line from where it was to where it
//     is, and it must meet the trigger on that line turned both as at the start and as
//     at the end of the step (or have been inside at the start, put there by game code).
//     The trigger is taken where it is after the step; so is the other side of a pair
//     that is not a dynamic body.
// The results go to TriggerEvents, which diffs them against the last step's.
class TriggerOverlaps final : public btOverlappingPairCallback {
public:
    using SlotPair = std::pair<std::uint32_t, std::uint32_t>;  // lower slot first

    // Registers itself with the state's pair cache until it is destroyed.
    TriggerOverlaps(WorldState& state, TriggerEvents& events);
    TriggerOverlaps(const TriggerOverlaps&) = delete;
    TriggerOverlaps& operator=(const TriggerOverlaps&) = delete;
    ~TriggerOverlaps() override;

    // The pair cache's calls: pairs with a trigger come and go as candidates.
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;

    // After the simulation step (and after the bodies' bounds were refreshed): tests the
    // candidates and reports every overlap and crossing to the events.
    void FindOverlaps();

    // Every trigger against every collider that may pair with it, exactly, where they are
    // now, without the broadphase and without sweeps: the plain search the candidates
    // must agree with (for checking). With everyTriangle, a triangle mesh is tested by the
    // library's own test of every triangle near the trigger, which the step's trimmed test
    // must agree with.
    void ExhaustivePairs(std::vector<SlotPair>& out, bool everyTriangle = false);

private:
    // The trigger that keeps the pair's candidate, and the pair's other side.
    bool Sides(btBroadphaseProxy* a, btBroadphaseProxy* b, std::uint32_t& keeper,
               const btCollisionObject*& other) const;
    void Evaluate(std::uint32_t triggerSlot, TriggerCandidate& candidate);
    // Whether a collider touches a trigger now. A triangle mesh has the library's test
    // tried on just the triangles that reach into the trigger's bounds, until one touches
    // (the same answer); with everyTriangle, on every triangle the library itself tries.
    bool Touches(ColliderRecord& trigger, ColliderRecord& other, bool everyTriangle = false);
    bool Crossed(const btConvexShape& part, const btTransform& start, const btTransform& end,
                 const btConvexShape& trigger, const btTransform& pose) const;

    WorldState& state_;
    TriggerEvents& events_;
};

}  // namespace engine
