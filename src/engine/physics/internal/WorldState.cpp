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

WorldDispatcher::WorldDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&WorldDispatcher::NearCallback);
}

bool WorldDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (IsTrigger(*a) || IsTrigger(*b)) return false;
    return btCollisionDispatcher::needsCollision(a, b);
}

void WorldDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                   const btDispatcherInfo& info) {
    // A proxy's bounds are its object's own (the tree may hold it in larger ones).
    const btBroadphaseProxy& a = *pair.m_pProxy0;
    const btBroadphaseProxy& b = *pair.m_pProxy1;
    if (TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // Apart by more than the contact threshold: any contact points left from earlier steps
    // are stale.
    if (pair.m_algorithm == nullptr) return;
    auto& self = static_cast<WorldDispatcher&>(dispatcher);
    self.manifolds_.resize(0);
    pair.m_algorithm->getAllContactManifolds(self.manifolds_);
    for (int i = 0; i < self.manifolds_.size(); ++i) {
        if (self.manifolds_[i]->getNumContacts() > 0) self.manifolds_[i]->clearManifold();
    }
}

SimulationWorld::SimulationWorld(btDispatcher* dispatcher, WorldBroadphase* broadphase,
                                 btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), broadphase_(*broadphase) {}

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

// Whether the body moves further than its swept-motion threshold this step, by the
// library's own measure (its linear motion only).
bool SimulationWorld::Swept(const btRigidBody& body, btScalar timeStep) const {
    const btScalar threshold = body.getCcdSquareMotionThreshold();
    if (!getDispatchInfo().m_useContinuous || threshold == 0.0f) return false;
    return threshold < (body.getLinearVelocity() * timeStep).length2();
}

void SimulationWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        if (body->getLinearDamping() != 0.0f || body->getAngularDamping() != 0.0f) {
            body->applyDamping(timeStep);
        }
        // The others keep the pose they have (the library puts a body's predicted pose
        // back to its pose at the end of every step).
        if (Swept(*body, timeStep)) {
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
}

void SimulationWorld::createPredictiveContacts(btScalar timeStep) {
    releasePredictiveContacts();
    swept_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.0f);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        if (Swept(*body, timeStep)) swept_.push_back(body);
    }
    if (swept_.size() > 0) createPredictiveContactsInternal(&swept_[0], swept_.size(), timeStep);
}

void SimulationWorld::BoundsAt(const btRigidBody& body, const btTransform& pose, btVector3& lo,
                               btVector3& hi) {
    body.getCollisionShape()->getAabb(pose, lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
}

void SimulationWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
        if (object->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
            !object->isStaticOrKinematicObject()) {
            HoldBody(*static_cast<btRigidBody*>(object));
        } else {
            updateSingleAabb(object);
        }
    }
}

void SimulationWorld::HoldBody(btRigidBody& body) {
    btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    if (proxy == nullptr) return;
    btVector3 lo;
    btVector3 hi;
    BoundsAt(body, body.getWorldTransform(), lo, hi);
    // A swept body's bounds also hold where it is predicted to be, as the library's do
    // (the others' predicted pose is where they are).
    if (!(body.getInterpolationWorldTransform() == body.getWorldTransform())) {
        btVector3 lo2;
        btVector3 hi2;
        BoundsAt(body, body.getInterpolationWorldTransform(), lo2, hi2);
        lo.setMin(lo2);
        hi.setMax(hi2);
    }
    if (!((hi - lo).length2() < btScalar(1e12))) {
        // Run away: the library takes it out of the simulation and says so.
        updateSingleAabb(&body);
        return;
    }
    broadphase_.Hold(*proxy, lo, hi, lo, hi, body.getLinearVelocity(), body.getGravity(),
                     m_dispatcher1);
}

void SimulationWorld::HoldBodyMotion(btRigidBody& body) {
    btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    if (proxy == nullptr) return;
    btVector3 lo;
    btVector3 hi;
    BoundsAt(body, body.getWorldTransform(), lo, hi);
    btVector3 reachLo = lo;
    btVector3 reachHi = hi;
    reachLo.setMin(proxy->m_aabbMin);  // its bounds where the step began
    reachHi.setMax(proxy->m_aabbMax);
    if (!((reachHi - reachLo).length2() < btScalar(1e12))) return;
    broadphase_.Hold(*proxy, lo, hi, reachLo, reachHi, body.getLinearVelocity(), body.getGravity(),
                     m_dispatcher1);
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
}

WorldState::~WorldState() = default;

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
