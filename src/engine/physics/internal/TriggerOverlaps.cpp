#include "engine/physics/internal/TriggerOverlaps.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/internal/ConvexOverlap.h"
#include "engine/physics/internal/MeshView.h"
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

// How far outside a trigger's bounds (its margin in them) a triangle may lie and still be
// tried: the mesh's margin and a wide allowance for rounding. Nothing farther can touch.
constexpr btScalar kTriangleAllowance = 0.005f;  // metres

// A triangle mesh as a trigger's test sees it. The library's test tries every triangle in
// the bounds of the trigger as placed in the mesh's space (for a turned trigger, larger
// than the trigger), each an iterative distance search, and keeps every contact point
// found; the test needs only whether one touches. This view hands on, in the mesh's own
// order, only the triangles that reach into the trigger's own bounds, and none once a
// triangle has touched: any other could not touch, and once one has, the answer stands.
// Each triangle handed on is tried by the library exactly as among all of them.
class TrianglesTowardTrigger final : public MeshView {
public:
    TrianglesTowardTrigger(const btConcaveShape& mesh, const btTransform& meshToTrigger,
                           const btVector3& lo, const btVector3& hi, const bool& touched)
        : MeshView(mesh), toTrigger_(meshToTrigger), lo_(lo), hi_(hi), touched_(touched) {}

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override {
        Gate gate(*this, *callback);
        Mesh().processAllTriangles(&gate, aabbMin, aabbMax);
    }
    const char* getName() const override { return "TrianglesTowardTrigger"; }

private:
    struct Gate : btTriangleCallback {
        Gate(const TrianglesTowardTrigger& view, btTriangleCallback& onward)
            : shape(view), next(onward) {}
        void processTriangle(btVector3* triangle, int part, int index) override {
            if (shape.touched_) return;
            btVector3 lo = shape.toTrigger_ * triangle[0];
            btVector3 hi = lo;
            for (int i = 1; i < 3; ++i) {
                const btVector3 corner = shape.toTrigger_ * triangle[i];
                lo.setMin(corner);
                hi.setMax(corner);
            }
            for (int i = 0; i < 3; ++i) {
                if (lo[i] > shape.hi_[i] || hi[i] < shape.lo_[i]) return;
            }
            next.processTriangle(triangle, part, index);
        }
        const TrianglesTowardTrigger& shape;
        btTriangleCallback& next;
    };

    btTransform toTrigger_;
    btVector3 lo_;
    btVector3 hi_;
    const bool& touched_;
};

bool IsTrigger(const btBroadphaseProxy& proxy) {
    return (proxy.m_collisionFilterGroup & kGroupAnyTrigger) != 0;
}

const btCollisionObject& ObjectOf(const btBroadphaseProxy& proxy) {
    return *static_cast<const btCollisionObject*>(proxy.m_clientObject);
}

// Whether a part that moved from `start` to `end` and is now `gap` away from a trigger
// may have touched it on the way (or at the start): no point of it moved further than
// the motion of its origin plus what the turn did to its farthest point
// (|R_end p - R_start p| <= |R_end - R_start| |p|, Frobenius norm).
bool MayHaveReached(const btCollisionShape& part, const btTransform& start, const btTransform& end,
                    btScalar gap) {
    const btScalar motion = (end.getOrigin() - start.getOrigin()).length();
    if (gap <= motion) return true;
    btScalar turn = 0.0f;
    for (int i = 0; i < 3; ++i) turn += (end.getBasis()[i] - start.getBasis()[i]).length2();
    if (turn == 0.0f) return false;
    btVector3 lo;
    btVector3 hi;
    part.getAabb(end, lo, hi);
    btVector3 farthest = (hi - end.getOrigin()).absolute();
    farthest.setMax((lo - end.getOrigin()).absolute());
    return gap <= motion + std::sqrt(turn) * farthest.length();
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
    state_.broadphase.FindNewPairs();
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
    // Only a body moving further than its thickness in the step could pass a trigger
    // without being inside it at either end; slower ones are seen where they end up (as
    // the simulation sweeps contacts only for such bodies, too).
    const bool sweptThisStep =
        (other.getWorldTransform().getOrigin() - body->stepStart.getOrigin()).length2() >
        body->rigid->getCcdSquareMotionThreshold();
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
            if (unchanged && bit != 0) {
                // Neither side moved since the last test: its answer stands (and without
                // motion there is nothing to cross).
                if ((candidate.touching & bit) == 0) return;
                touching |= bit;
                events_.Found(triggerSlot, trigger.collider, static_cast<std::uint32_t>(slot),
                              rec.collider);
                return;
            }
            if (ConvexOverlap(triggerShape, triggerPose, convex, pose)) {
                touching |= bit;
                events_.Found(triggerSlot, trigger.collider, static_cast<std::uint32_t>(slot),
                              rec.collider);
                return;
            }
            // Apart now. It may have crossed the trigger if it moved fast and was not
            // inside it after the last step.
            if (!sweptThisStep ||
                events_.Overlapping(triggerSlot, static_cast<std::uint32_t>(slot))) {
                return;
            }
            const btTransform start =
                shape.isCompound()
                    ? body->stepStart *
                          static_cast<const btCompoundShape&>(shape).getChildTransform(index)
                    : body->stepStart;
            btScalar gap = 0.0f;
            ConvexOverlap(triggerShape, triggerPose, convex, pose, &gap);
            if (!MayHaveReached(part, start, pose, gap)) return;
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

bool TriggerOverlaps::Touches(ColliderRecord& trigger, ColliderRecord& other, bool everyTriangle) {
    const btCollisionObject& triggerObject = *trigger.object;
    const auto& triggerShape = static_cast<const btConvexShape&>(*trigger.shape);
    if (other.shape->isConvex()) {
        return ConvexOverlap(triggerShape, triggerObject.getWorldTransform(),
                             static_cast<const btConvexShape&>(*other.shape),
                             other.object->getWorldTransform());
    }
    // A triangle mesh: the library's own test, triangle by triangle.
    MeshContact contact;
    btCollisionObject& mesh = *other.object;
    if (!everyTriangle && other.shape->isConcave()) {
        const auto& triangles = static_cast<const btConcaveShape&>(*other.shape);
        btVector3 lo;
        btVector3 hi;
        triggerShape.getAabb(btTransform::getIdentity(), lo, hi);
        const btScalar grow = triangles.getMargin() + kTriangleAllowance;
        const btVector3 reach(grow, grow, grow);
        const TrianglesTowardTrigger view(
            triangles, triggerObject.getWorldTransform().inverse() * mesh.getWorldTransform(),
            lo - reach, hi + reach, contact.touching);
        // The mesh's object as it is, but seen through the view.
        btCollisionObject seen = mesh;
        seen.setCollisionShape(const_cast<TrianglesTowardTrigger*>(&view));
        state_.world.contactPairTest(trigger.object.get(), &seen, contact);
        return contact.touching;
    }
    state_.world.contactPairTest(trigger.object.get(), &mesh, contact);
    return contact.touching;
}

bool TriggerOverlaps::Crossed(const btConvexShape& part, const btTransform& start,
                              const btTransform& end, const btConvexShape& trigger,
                              const btTransform& pose) const {
    // Put inside by game code (or the trigger put over it) before the step, and moved out
    // by the step.
    if (ConvexOverlap(part, start, trigger, pose)) return true;
    // Carried through it: along the step's motion, turned as at the end of the step and
    // as at its start (a body that turns beside a trigger without reaching it is not
    // taken through it by either turn alone).
    if (!SweptOverlap(part, start.getOrigin(), end, trigger, pose)) return false;
    return start.getBasis() == end.getBasis() ||
           SweptOverlap(part, start.getOrigin(), btTransform(start.getBasis(), end.getOrigin()),
                        trigger, pose);
}

// ---- The plain search ----------------------------------------------------------------------

void TriggerOverlaps::ExhaustivePairs(std::vector<SlotPair>& out, bool everyTriangle) {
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
                touches = Touches(trigger, rec, everyTriangle);
            }
            if (touches) out.emplace_back(std::min(s, t), std::max(s, t));
        }
    }
    std::sort(out.begin(), out.end());
}

}  // namespace engine
