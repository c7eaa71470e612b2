#include "engine/physics/internal/WorldState.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

constexpr int kSolverIterations = 6;  // contact solver passes per step

bool IsTrigger(const btCollisionObject& object) {
    return (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

}  // namespace

bool WorldDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (IsTrigger(*a) || IsTrigger(*b)) return false;
    return btCollisionDispatcher::needsCollision(a, b);
}

void SimulationWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    // What the library does with islands unsplit: every object, every manifold and every
    // constraint to the solver at once.
    const int manifoldCount = m_dispatcher1->getNumManifolds();
    m_constraintSolver->prepareSolve(m_collisionObjects.size(), manifoldCount);
    m_constraintSolver->solveGroup(
        m_collisionObjects.size() > 0 ? &m_collisionObjects[0] : nullptr, m_collisionObjects.size(),
        manifoldCount > 0 ? m_dispatcher1->getInternalManifoldPointer() : nullptr, manifoldCount,
        m_constraints.size() > 0 ? &m_constraints[0] : nullptr, m_constraints.size(), solverInfo,
        m_debugDrawer, m_dispatcher1);
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

void SimulationWorld::createPredictiveContacts(btScalar timeStep) {
    releasePredictiveContacts();
    swept_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.0f);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        const btScalar threshold = body->getCcdSquareMotionThreshold();
        if (!getDispatchInfo().m_useContinuous || threshold == 0.0f) continue;
        // The library's own measure of the step's motion, without the turn.
        const btVector3& origin = body->getWorldTransform().getOrigin();
        const btVector3 ahead = origin + body->getLinearVelocity() * timeStep;
        if (threshold < (ahead - origin).length2()) swept_.push_back(body);
    }
    if (swept_.size() > 0) createPredictiveContactsInternal(&swept_[0], swept_.size(), timeStep);
}

WorldState::WorldState(Engine& owner)
    : engine(owner), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static colliders and triggers are moved only by this world, which refreshes their
    // bounds itself.
    world.setForceUpdateAllAabbs(false);
    // Tuned for many small pieces flying apart rather than for tall stacks: fewer solver
    // passes, every contact solved in one batch.
    world.getSolverInfo().m_numIterations = kSolverIterations;
    world.getSimulationIslandManager()->setSplitIslands(false);
    // New pairs are found once per step, in one pass over the broadphase's trees; an
    // object built or moved after that pass and before the trigger tests finds its own at
    // once (FindPairsNow), so the pair cache holds every pair whose bounds overlap when
    // the trigger tests read it.
    broadphase.m_deferedcollide = true;
}

WorldState::~WorldState() = default;

namespace {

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

void WorldState::FindPairsNow(btCollisionObject& object) {
    auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
    if (proxy == nullptr || proxy->leaf == nullptr) return;
    PairFinder finder(*broadphase.getOverlappingPairCache(), *proxy);
    for (const btDbvt& set : broadphase.m_sets) {
        if (set.m_root != nullptr) {
            set.collideTVNoStackAlloc(set.m_root, proxy->leaf->volume, pairStack_, finder);
        }
    }
}

bool WorldState::Sees(std::uint32_t slot, std::uint32_t mask) const {
    if (slot >= colliders.size()) return false;
    const ColliderRecord& rec = colliders[slot];
    if (!rec.live || rec.role == Role::Inert) return false;
    const Collider* collider = rec.collider.Get();
    if (collider == nullptr) return false;
    return ((mask >> collider->GetNode().Layer()) & 1u) != 0;
}

const BodyRecord* WorldState::BodyOfObject(const btCollisionObject& object) const {
    if (object.getUserIndex() >= 0) return nullptr;
    const int body = object.getUserIndex2();
    if (body < 0 || static_cast<std::size_t>(body) >= bodies.size()) return nullptr;
    return &bodies[static_cast<std::size_t>(body)];
}

}  // namespace engine
