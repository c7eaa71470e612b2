#pragma once

#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine {

// The physics world's broadphase: the simulation library's two trees of bounds, with pairs
// kept so that objects at rest cost nothing.
//   - An object's pairs are found when its bounds in the trees change, against the trees
//     as they are then, never in a pass over every object. An object just made finds its
//     pairs the next time pairs are read (the simulation step's contacts, the trigger
//     tests), where it is by then, so objects built at one spot and then moved apart never
//     pair with each other.
//   - A moving body is given bounds larger than it needs (Hold): a little slack all round,
//     and room ahead along where its velocity and gravity take it over the next moments.
//     Most steps then leave its bounds, and so its pairs, as they are.
// A proxy's bounds (m_aabbMin, m_aabbMax) are always its object's own; its place in the
// trees holds them and may be larger. Whenever pairs are read, the pair cache holds a
// pair for every two objects whose places in the trees overlap, so for every two whose own
// bounds do (and, for a while, some whose places no longer overlap: the library drops
// those a few at a time).
class WorldBroadphase final : public btDbvtBroadphase {
public:
    static constexpr btScalar kSlack = 0.05f;      // room all round, per metre of the bounds' size
    static constexpr btScalar kLookAhead = 0.12f;  // seconds of motion a body's bounds hold

    WorldBroadphase();
    WorldBroadphase(const WorldBroadphase&) = delete;
    WorldBroadphase& operator=(const WorldBroadphase&) = delete;
    ~WorldBroadphase() override;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int collisionFilterGroup,
                                   int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    // Gives a moving body `own` bounds and makes the trees hold `reach` (which holds
    // them) for it, the body moving at `velocity` (m/s) under `gravity` (m/s^2). When the
    // trees already do, nothing else changes; otherwise the body's place in them becomes
    // `reach` grown all round by kSlack times its largest size and ahead by kLookAhead
    // seconds of that motion, and it finds its new pairs.
    void Hold(btBroadphaseProxy& proxy, const btVector3& ownMin, const btVector3& ownMax,
              const btVector3& reachMin, const btVector3& reachMax, const btVector3& velocity,
              const btVector3& gravity, btDispatcher* dispatcher);

    // Finds the pairs of the objects made since pairs were last found (before anything
    // reads the pair cache).
    void FindNewPairs();

private:
    bool Fresh(const btBroadphaseProxy* proxy) const;

    std::vector<btDbvtProxy*> fresh_;  // made since pairs were last found
    btNodeStack stack_;                // reused by FindNewPairs
};

}  // namespace engine
