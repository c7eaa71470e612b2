#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class MeshCollider;
class PhysicsWorld;

// A look inside a physics world for the physics tests: what the last step found, next
// to what the plain searches (every trigger against every collider, every collider for a
// cast, with the library's general tests) find where everything is now. The world's own
// answers must agree with them.
class WorldProbe {
public:
    using Pair = std::pair<const Collider*, const Collider*>;  // lower address first

    // The pairs overlapping as of the last step, sorted.
    static std::vector<Pair> StepPairs(const PhysicsWorld& world);
    // The pairs an exact test of every trigger against every collider finds now, sorted
    // (with the tests the world's own steps use; see also the overload below).
    static std::vector<Pair> ExhaustivePairs(PhysicsWorld& world);

    // Casts against every collider, with the same tests as the world's own casts (which
    // must agree exactly), or with the simulation library's general test for every shape:
    // for rays, one that stops within about a centimetre of the surface; for spheres, the
    // library's sweep of each whole shape, every triangle of a mesh tried (which the
    // world's own sweeps, trying only the triangles near the path, must match exactly).
    enum class Tests { Same, General };
    // The same with Tests::General: a triangle mesh has the library's own test of every
    // triangle near the trigger, which the step's trimmed test must agree with.
    static std::vector<Pair> ExhaustivePairs(PhysicsWorld& world, Tests tests);
    static std::optional<RaycastHit> ExhaustiveRaycast(PhysicsWorld& world, Vec3 origin,
                                                       Vec3 direction, float maxDistance,
                                                       std::uint32_t layerMask, Tests tests);
    static std::optional<RaycastHit> ExhaustiveSphereCast(PhysicsWorld& world, Vec3 origin,
                                                          float radius, Vec3 direction,
                                                          float maxDistance,
                                                          std::uint32_t layerMask,
                                                          Tests tests = Tests::Same);

    // Pairs of simulated objects (named by their nodes) whose own bounds overlap and that
    // may pair, but that the broadphase's pair cache lacks, as a reader of the cache would
    // find it now: there must be none.
    static std::vector<std::pair<std::string, std::string>> MissingPairs(PhysicsWorld& world);
    // How many pairs the broadphase keeps now.
    static std::size_t BroadphasePairs(PhysicsWorld& world);

    // A mesh collider's collision forms were built when it was made, its triangle tree
    // too, and, while it takes part, the world uses those very forms.
    static bool MeshFormsBuiltAhead(const PhysicsWorld& world, const MeshCollider& collider);

    // Makes the contact solver use the simulation library's own rows and passes, which the
    // world's own must match bit for bit.
    static void UseLibrarySolver(PhysicsWorld& world);
};

}  // namespace engine
