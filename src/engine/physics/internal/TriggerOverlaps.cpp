#include "engine/physics/internal/TriggerOverlaps.h"

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btGjkConvexCast.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/internal/ConvexOverlap.h"
#include "engine/physics/internal/TriggerEvents.h"

namespace engine {
namespace {

constexpr int kRememberedParts = 64;  // parts of one body whose results a candidate keeps

// Whether a triangle mesh touches a trigger: any contact point at or inside the
// trigger's surface.
struct MeshContact : btCollisionWorld::ContactResultCallback {
    bool needsCollision(btBroadphaseProxy* /*proxy*/) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* /*w0*/,
                             int /*partId0*/, int /*index0*/,
                             const btCollisionObjectWrapper* /*w1*/, int /*partId1*/,
                             int /*index1*/) override {
        if (point.getDistance() <= 0.0f) touching = true;
        return 0.0f;
    }
    bool touching = false;
};

bool IsTrigger(const btBroadphaseProxy& proxy) {
    return (proxy.m_collisionFilterGroup & kGroupAnyTrigger) != 0;
}

const btCollisionObject& ObjectOf(const btBroadphaseProxy& proxy) {
    return *static_cast<const btCollisionObject*>(proxy.m_clientObject);
}

}  // namespace

TriggerOverlaps::TriggerOverlaps(WorldState& state, TriggerEvents& events)
    : state_(state), events_(events) {
    state_.broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(this);
}

TriggerOverlaps::~TriggerOverlaps() {
    state_.broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
}

// ---- Candidates ----------------------------------------------------------------------------

bool TriggerOverlaps::Sides(btBroadphaseProxy* a, btBroadphaseProxy* b, std::uint32_t& keeper,
                            const btCollisionObject*& other) const {
    const bool triggerA = IsTrigger(*a);
    const bool triggerB = IsTrigger(*b);
    if (!triggerA && !triggerB) return false;
    const btCollisionObject& objectA = ObjectOf(*a);
    const btCollisionObject& objectB = ObjectOf(*b);
    int slot = -1;
    if (triggerA && triggerB) {
        const bool aKeeps = objectA.getUserIndex() < objectB.getUserIndex();
        slot = aKeeps ? objectA.getUserIndex() : objectB.getUserIndex();
        other = aKeeps ? &objectB : &objectA;
    } else if (triggerA) {
        slot = objectA.getUserIndex();
        other = &objectB;
    } else {
        slot = objectB.getUserIndex();
        other = &objectA;
    }
    if (slot < 0 || static_cast<std::size_t>(slot) >= state_.colliders.size()) return false;
    keeper = static_cast<std::uint32_t>(slot);
    return true;
}

btBroadphasePair* TriggerOverlaps::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    std::uint32_t keeper = 0;
    const btCollisionObject* other = nullptr;
    if (Sides(a, b, keeper, other)) {
        state_.colliders[keeper].candidates.push_back(TriggerCandidate{other});
    }
    return nullptr;
}

void* TriggerOverlaps::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                             btDispatcher* /*dispatcher*/) {
    std::uint32_t keeper = 0;
    const btCollisionObject* other = nullptr;
    if (!Sides(a, b, keeper, other)) return nullptr;
    std::vector<TriggerCandidate>& list = state_.colliders[keeper].candidates;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].other != other) continue;
        list[i] = list.back();
        list.pop_back();
        break;
    }
    return nullptr;
}

void TriggerOverlaps::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                            btDispatcher* /*dispatcher*/) {
    const btCollisionObject* object = &ObjectOf(*proxy);
    for (ColliderRecord& rec : state_.colliders) {
        if (rec.object.get() == object) {
            rec.candidates.clear();
            continue;
        }
        std::erase_if(rec.candidates,
                      [object](const TriggerCandidate& c) { return c.other == object; });
    }
}

// ---- The step's tests ----------------------------------------------------------------------

void TriggerOverlaps::FindOverlaps() {
    events_.BeginStep();
    for (std::uint32_t s = 0; s < state_.colliders.size(); ++s) {
        const ColliderRecord& trigger = state_.colliders[s];
        if (trigger.role != Role::Trigger || trigger.object == nullptr) continue;
        for (TriggerCandidate& candidate : state_.colliders[s].candidates) Evaluate(s, candidate);
    }
    events_.EndStep();
}

void TriggerOverlaps::Evaluate(std::uint32_t triggerSlot, TriggerCandidate& candidate) {
    ColliderRecord& trigger = state_.colliders[triggerSlot];
    const btCollisionObject& other = *candidate.other;
    const int own = other.getUserIndex();
    if (own >= 0) {
        ColliderRecord& rec = state_.colliders[static_cast<std::size_t>(own)];
        if (!rec.live || rec.role == Role::Inert || !WorldState::PairAllowed(trigger, rec)) return;
        if (candidate.triggerStamp != trigger.poseStamp || candidate.otherStamp != rec.poseStamp) {
            candidate.triggerStamp = trigger.poseStamp;
            candidate.otherStamp = rec.poseStamp;
            candidate.touching = Touches(trigger, rec) ? 1 : 0;
        }
        if (candidate.touching != 0) {
            events_.Found(triggerSlot, trigger.collider, static_cast<std::uint32_t>(own),
                          rec.collider);
        }
        return;
    }

    const BodyRecord* body = state_.BodyOfObject(other);
    if (body == nullptr || body->parts.empty() || other.getUserIndex2() == trigger.body) return;
    const auto& triggerShape = static_cast<const btConvexShape&>(*trigger.shape);
    const btTransform& triggerPose = trigger.object->getWorldTransform();
    const btCollisionShape& shape = *other.getCollisionShape();
    const bool unchanged =
        candidate.triggerStamp == trigger.poseStamp && candidate.otherStamp == body->poseStamp;
    const bool movedThisStep = !(body->stepStart == other.getWorldTransform());
    std::uint64_t touching = 0;
    ForEachPart(
        shape, other.getWorldTransform(),
        [&](int index, const btCollisionShape& part, const btTransform& pose) {
            const int slot = part.getUserIndex();
            if (slot < 0 || !part.isConvex()) return;
            const ColliderRecord& rec = state_.colliders[static_cast<std::size_t>(slot)];
            if (!rec.live || !WorldState::PairAllowed(trigger, rec)) return;
            const std::uint64_t bit = index < kRememberedParts ? std::uint64_t{1} << index : 0;
            const auto& convex = static_cast<const btConvexShape&>(part);
            btScalar gap = 0.0f;
            const bool overlaps = unchanged && bit != 0 ? (candidate.touching & bit) != 0
                                                        : ConvexOverlap(triggerShape, triggerPose,
                                                                        convex, pose, &gap);
            if (overlaps) {
                touching |= bit;
                events_.Found(triggerSlot, trigger.collider, static_cast<std::uint32_t>(slot),
                              rec.collider);
                return;
            }
            if (!movedThisStep ||
                events_.Overlapping(triggerSlot, static_cast<std::uint32_t>(slot))) {
                return;
            }
            const btTransform start =
                shape.isCompound()
                    ? body->stepStart *
                          static_cast<const btCompoundShape&>(shape).getChildTransform(index)
                    : body->stepStart;
            // Its path is where it is now moved back along the step's motion: a gap
            // wider than that motion cannot have been crossed.
            if ((pose.getOrigin() - start.getOrigin()).length() < gap) return;
            if (Crossed(convex, start, pose, triggerShape, triggerPose)) {
                events_.Crossed(triggerSlot, trigger.collider, static_cast<std::uint32_t>(slot),
                                rec.collider);
            }
        });
    candidate.touching = touching;
    const bool remembered =
        !shape.isCompound() ||
        static_cast<const btCompoundShape&>(shape).getNumChildShapes() <= kRememberedParts;
    candidate.triggerStamp = remembered ? trigger.poseStamp : kNoStamp;
    candidate.otherStamp = remembered ? body->poseStamp : kNoStamp;
}

bool TriggerOverlaps::Touches(ColliderRecord& trigger, ColliderRecord& other) {
    const btCollisionObject& triggerObject = *trigger.object;
    const auto& triggerShape = static_cast<const btConvexShape&>(*trigger.shape);
    if (other.shape->isConvex()) {
        return ConvexOverlap(triggerShape, triggerObject.getWorldTransform(),
                             static_cast<const btConvexShape&>(*other.shape),
                             other.object->getWorldTransform());
    }
    // A triangle mesh: the library's own test, triangle by triangle.
    MeshContact contact;
    state_.world.contactPairTest(trigger.object.get(), other.object.get(), contact);
    return contact.touching;
}

bool TriggerOverlaps::Crossed(const btConvexShape& part, const btTransform& start,
                              const btTransform& end, const btConvexShape& trigger,
                              const btTransform& pose) const {
    btVector3 lo;
    btVector3 hi;
    btVector3 endLo;
    btVector3 endHi;
    part.getAabb(start, lo, hi);
    part.getAabb(end, endLo, endHi);
    lo.setMin(endLo);
    hi.setMax(endHi);
    btVector3 triggerLo;
    btVector3 triggerHi;
    trigger.getAabb(pose, triggerLo, triggerHi);
    if (!TestAabbAgainstAabb2(lo, hi, triggerLo, triggerHi)) return false;
    // Put inside by game code before the step, and moved out by it.
    if (ConvexOverlap(part, start, trigger, pose)) return true;
    // The sweep's first touch going forwards and going back bound where the path runs
    // through the trigger; the middle of that stretch must overlap exactly (a path that
    // only grazes the trigger within the sweep's tolerance does not count).
    const btTransform from(end.getBasis(), start.getOrigin());
    btVoronoiSimplexSolver simplex;
    btGjkConvexCast forward(&part, &trigger, &simplex);
    btConvexCast::CastResult entering;
    if (!forward.calcTimeOfImpact(from, end, pose, pose, entering)) return false;
    btGjkConvexCast backward(&part, &trigger, &simplex);
    btConvexCast::CastResult leaving;
    if (!backward.calcTimeOfImpact(end, from, pose, pose, leaving)) return false;
    const btScalar middle = 0.5f * (entering.m_fraction + (1.0f - leaving.m_fraction));
    btTransform through(end.getBasis());
    through.getOrigin().setInterpolate3(start.getOrigin(), end.getOrigin(), middle);
    return ConvexOverlap(part, through, trigger, pose);
}

// ---- The plain search ----------------------------------------------------------------------

void TriggerOverlaps::ExhaustivePairs(std::vector<SlotPair>& out) {
    out.clear();
    for (std::uint32_t t = 0; t < state_.colliders.size(); ++t) {
        ColliderRecord& trigger = state_.colliders[t];
        if (trigger.role != Role::Trigger || trigger.object == nullptr) continue;
        const auto& triggerShape = static_cast<const btConvexShape&>(*trigger.shape);
        const btTransform& triggerPose = trigger.object->getWorldTransform();
        for (std::uint32_t s = 0; s < state_.colliders.size(); ++s) {
            ColliderRecord& rec = state_.colliders[s];
            if (s == t || !rec.live || rec.role == Role::Inert || rec.shape == nullptr) continue;
            if (rec.role == Role::Trigger && s < t) continue;  // each pair once
            if (!WorldState::PairAllowed(trigger, rec)) continue;
            bool touches = false;
            if (rec.role == Role::Part) {
                const BodyRecord& body = state_.bodies[static_cast<std::size_t>(rec.body)];
                if (body.rigid == nullptr) continue;
                ForEachPart(
                    *body.rigid->getCollisionShape(), body.rigid->getWorldTransform(),
                    [&](int /*index*/, const btCollisionShape& part, const btTransform& pose) {
                        if (&part != rec.shape.get()) return;
                        touches = ConvexOverlap(triggerShape, triggerPose,
                                                static_cast<const btConvexShape&>(part), pose);
                    });
            } else if (rec.object != nullptr) {
                touches = Touches(trigger, rec);
            }
            if (touches) out.emplace_back(std::min(s, t), std::max(s, t));
        }
    }
    std::sort(out.begin(), out.end());
}

}  // namespace engine
