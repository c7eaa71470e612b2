#include "engine/physics/internal/Broadphase.h"

#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine {
namespace {

// Puts a pair of `proxy` with every object whose bounds overlap its own into the cache.
struct PairFinder : btDbvt::ICollide {
    PairFinder(btOverlappingPairCache& cache, btDbvtProxy& proxy) : cache_(cache), proxy_(proxy) {}
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btDbvtProxy*>(leaf->data);
        if (other != &proxy_) cache_.addOverlappingPair(&proxy_, other);
    }
    btOverlappingPairCache& cache_;
    btDbvtProxy& proxy_;
};

}  // namespace

WorldBroadphase::WorldBroadphase() {
    // Pairs are found when an object's bounds change (the library's default), not in a
    // pass over every object each step.
    m_deferedcollide = false;
}

WorldBroadphase::~WorldBroadphase() = default;

btBroadphaseProxy* WorldBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr,
                                                int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
    // Made without its pairs; FindNewPairs finds them before they are read.
    m_deferedcollide = true;
    btBroadphaseProxy* proxy =
        btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                      collisionFilterMask, dispatcher);
    m_deferedcollide = false;
    fresh_.push_back(static_cast<btDbvtProxy*>(proxy));
    return proxy;
}

void WorldBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    const auto it = std::find(fresh_.begin(), fresh_.end(), proxy);
    if (it != fresh_.end()) fresh_.erase(it);
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void WorldBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
    // An object not yet paired finds its pairs where it is when they are next read.
    m_deferedcollide = Fresh(proxy);
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = false;
}

bool WorldBroadphase::Fresh(const btBroadphaseProxy* proxy) const {
    return !fresh_.empty() && std::find(fresh_.begin(), fresh_.end(), proxy) != fresh_.end();
}

void WorldBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    FindNewPairs();
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void WorldBroadphase::Hold(btBroadphaseProxy& proxy, const btVector3& ownMin,
                           const btVector3& ownMax, const btVector3& reachMin,
                           const btVector3& reachMax, const btVector3& velocity,
                           const btVector3& gravity, btDispatcher* dispatcher) {
    auto& dbvtProxy = static_cast<btDbvtProxy&>(proxy);
    if (dbvtProxy.leaf != nullptr &&
        dbvtProxy.leaf->volume.Contain(btDbvtVolume::FromMM(reachMin, reachMax))) {
        if (dbvtProxy.stage != m_stageCurrent) {
            // Told of its bounds once a step, so the library keeps it among its moving
            // objects rather than moving it to its tree of resting ones (and back, at the
            // cost of allocating tree nodes, when it next leaves this place).
            setAabb(&proxy, ownMin, ownMax, dispatcher);
        } else {
            proxy.m_aabbMin = ownMin;
            proxy.m_aabbMax = ownMax;
        }
        return;
    }
    const btVector3 extent = reachMax - reachMin;
    const btScalar room = kSlack * extent[extent.maxAxis()];
    const btVector3 slack(room, room, room);
    btVector3 min = reachMin - slack;
    btVector3 max = reachMax + slack;
    const btVector3 ahead = velocity * kLookAhead + gravity * (0.5f * kLookAhead * kLookAhead);
    for (int i = 0; i < 3; ++i) {
        if (ahead[i] < 0.0f) {
            min[i] += ahead[i];
        } else {
            max[i] += ahead[i];
        }
    }
    setAabb(&proxy, min, max, dispatcher);
    proxy.m_aabbMin = ownMin;
    proxy.m_aabbMax = ownMax;
}

void WorldBroadphase::FindNewPairs() {
    for (btDbvtProxy* proxy : fresh_) {
        if (proxy->leaf == nullptr) continue;
        PairFinder finder(*m_paircache, *proxy);
        for (const btDbvt& set : m_sets) {
            if (set.m_root != nullptr) {
                set.collideTVNoStackAlloc(set.m_root, proxy->leaf->volume, stack_, finder);
            }
        }
    }
    fresh_.clear();
}

}  // namespace engine
