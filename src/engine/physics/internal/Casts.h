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
// are tested in closed form, every other shape by the simulation library's own test.
class Casts {
public:
    // Where to look, for checking: the broadphase walk; every collider with the same
    // tests (what the walk must find exactly); every collider with the library's general
    // test for every shape (which converges to within about a centimetre of the surface).
    enum class Search { Broadphase, EveryCollider, EveryColliderGeneralTests };

    explicit Casts(WorldState& state) : state_(state) {}

    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      std::uint32_t mask, Search search = Search::Broadphase);
    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance, std::uint32_t mask,
                                         Search search = Search::Broadphase);

private:
    struct Query;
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
    void SweepObject(Query& query, const btConvexShape& sphere, btCollisionObject& object) const;
    void SweepShape(Query& query, const btConvexShape& sphere, btCollisionObject& object, int slot,
                    const btCollisionShape& shape, const btTransform& pose) const;

    bool CastArguments(const char* what, Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit,
                       float& length);
    void WarnOnce(bool& warned, const std::string& message);

    WorldState& state_;
    std::vector<Pending> pending_;  // reused walk stack
    bool badCastWarned_ = false;
    bool badRadiusWarned_ = false;
};

}  // namespace engine
