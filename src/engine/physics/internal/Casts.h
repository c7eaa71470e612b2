#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/internal/WorldState.h"

namespace engine {

// Ray and sphere casts against the colliders taking part, where the world has them now
// (the caller takes moved node poses first).
//
// A cast walks the broadphase's trees nearest bounds first and stops as soon as every
// bound left begins beyond the nearest hit so far, so it costs about the colliders near
// its path up to its hit, not every collider along its whole length. Boxes and spheres
// are tested in closed form, every other shape by the simulation library's own test; a
// sphere swept past a triangle mesh has that test tried only on the triangles that come
// within reach of its path before its nearest hit, nearest first (see SweepMesh), which
// gives the library's answer to the bit at a fraction of its cost.
class Casts {
public:
    // Where to look, for checking: the broadphase walk; every collider with the same
    // tests (what the walk must find exactly); every collider with the library's general
    // test for every shape (for rays, one that converges to within about a centimetre of
    // the surface; for spheres, the library's sweep trying every triangle of a mesh, which
    // the trimmed sweep must match exactly).
    enum class Search { Broadphase, EveryCollider, EveryColliderGeneralTests };

    explicit Casts(WorldState& state) : state_(state) {}

    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      std::uint32_t mask, Search search = Search::Broadphase);
    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance, std::uint32_t mask,
                                         Search search = Search::Broadphase);

private:
    struct Query;
    struct NearPath;
    // A triangle of a mesh (its corners in the mesh's space, scaled) that a sweep may meet:
    // `order` is its place in the mesh's own order, `entry` the fraction of the path at
    // which the path first comes within reach of its bounds.
    struct SweepCandidate {
        btVector3 corners[3];
        int part;
        int index;
        int order;
        btScalar entry;
    };
    struct Pending {
        const btDbvtNode* node;
        btScalar entry;  // fraction of the cast at which it enters the node's bounds
    };

    // Calls `test(object)` for every object whose broadphase bounds, grown by `expand`,
    // the cast from `query.from` to `query.to` meets before `query.best`, nearest first.
    template <class Test>
    void Walk(const Query& query, btScalar expand, Test&& test);
    template <class Test>
    void EveryObject(Test&& test);

    void RayObject(Query& query, btCollisionObject& object) const;
    void RayShape(Query& query, btCollisionObject& object, int slot, const btCollisionShape& shape,
                  const btTransform& pose) const;
    void SweepObject(Query& query, const btConvexShape& sphere, btCollisionObject& object);
    void SweepShape(Query& query, const btConvexShape& sphere, btCollisionObject& object, int slot,
                    const btCollisionShape& shape, const btTransform& pose);
    void SweepMesh(const Query& query, const btConvexShape& sphere, btCollisionObject& object,
                   const btConcaveShape& mesh, const btTransform& pose,
                   btCollisionWorld::ConvexResultCallback& callback);

    bool CastArguments(const char* what, Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit,
                       float& length);
    void WarnOnce(bool& warned, const std::string& message);

    WorldState& state_;
    std::vector<Pending> pending_;            // reused walk stack
    std::vector<SweepCandidate> candidates_;  // reused list of a mesh sweep's triangles
    bool badCastWarned_ = false;
    bool badRadiusWarned_ = false;
};

}  // namespace engine
