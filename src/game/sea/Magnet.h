#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class Node;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class CollectableObject;

// The thrown magnet. Throw launches it with one step of continuous force and torque;
// it flies under physics and reports what its colliders touch to the throwing stage
// (Manager.progresses[0]): a collider on a node tagged "Sea" as MagnetTouchedWater with
// the magnet's world position, one tagged "Object" as MagnetCaughtObject with the find
// on that node (a node tagged "Object" without a find is ignored). The throwing stage
// then pulls it back along a three-point path, first under the player's taps
// (PullMagnet: landing point to midPosition) and then by itself (AutoPullMagnet:
// midPosition to startPosition), kinematic from PrepareForPull on. A caught find hangs
// at objectPullParent and moves with it.
//
// The node needs a Rigidbody (its mass, in kilograms, sets how far a throw goes) and
// colliders that meet the sea and the finds' triggers; one of them a MeshCollider, which
// the throwing stage switches on at every activation. Hooks: OnStart takes the body;
// OnTriggerEnter reports contacts (after the physics step).
class Magnet final : public engine::Component {
public:
    // Newtons per throw unit, per axis: the force is (power.x × throw.x, power.y ×
    // throw.y, power.z × throw.y), so the upward throw value drives both height (y) and
    // distance (z), the sideways one x.
    engine::Vec3 power{1.0f, 1.0f, 1.0f};
    engine::Vec3 startPosition{0.0f};  // world position where the reel-in ends (at the rod)
    engine::Vec3 midPosition{0.0f};    // world position where the tapped pull ends
    // The pull path, rebuilt for every throw: landing point, midPosition, startPosition.
    std::vector<engine::Vec3> movePositions;
    engine::Ref<engine::Rigidbody> rigidbody;         // on this node, taken before the first frame
    engine::Ref<engine::Transform> objectPullParent;  // where a caught find hangs
    // The find the magnet holds. Set by the throwing stage, never cleared; a destroyed
    // find reads as none.
    engine::Ref<CollectableObject> currentObject;
    engine::Ref<engine::Node> trailObject;  // the flight trail, shown during the flight

    // Launch with the throw value (x sideways, y upward): a medium pulse and the throw's
    // whoosh, the trail shown, the node moved to the scene root (world pose kept), the
    // body made dynamic, and the force above added for one physics step as a continuous
    // force, the same vector as a torque so the magnet spins.
    void Throw(engine::Vec2 force);
    // Starts the pull from `endPosition` (the magnet's world position): the path becomes
    // endPosition, midPosition, startPosition; the world rotation becomes the identity;
    // the body becomes kinematic, so from now on only the two calls below move it.
    void PrepareForPull(engine::Vec3 endPosition);
    // World position on the first leg of the path at currentProgress clamped to [0, 1]:
    // the landing point at 0, midPosition at 1, both exactly. Nothing without a path.
    void PullMagnet(float currentProgress);
    // The same on the second leg: midPosition at 0, startPosition at 1, both exactly.
    void AutoPullMagnet(float currentProgress);

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Rigidbody* Body();
    void MoveAlong(std::size_t leg, float currentProgress);
};

}  // namespace game
