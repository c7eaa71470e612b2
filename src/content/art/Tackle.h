#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class LineRenderer;
class MeshCollider;
class Node;
class ParticleSystem;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace engine

namespace content::art {

class ArtKit;

// The magnet on the line: a red horseshoe with steel poles, hanging prongs down.
//   root              the magnet's node: a kinematic Rigidbody (1 kg), a MeshCollider
//                     (its solid hull) and a SphereCollider trigger of kReach, which
//                     meet the sea's and the finds' triggers in the same step;
//   trail             a child effect that streaks behind the magnet in flight (world
//                     space, playing whenever it is shown); hidden at first;
//   objectPullParent  where a caught find hangs, just below the poles;
//   lineEye           the ring on top where the fishing line is tied.
struct MagnetArt {
    static constexpr float kReach = 0.2f;  // metres, the trigger's radius

    engine::Ref<engine::Node> root;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::MeshCollider> meshCollider;
    engine::Ref<engine::SphereCollider> trigger;
    engine::Ref<engine::Node> trail;
    engine::Ref<engine::Transform> objectPullParent;
    engine::Ref<engine::Transform> lineEye;
};

// The magnet at the origin of `holder` (the fisher's magnet holder).
MagnetArt BuildMagnet(ArtKit& kit, engine::Transform* holder);

// The splash where the magnet meets the water: a crown of drops, a ring of foam and a
// little mist, all one burst (not looping, not playing on its own). The root effect
// points up; move its node to the spot and play it with its children.
engine::Ref<engine::ParticleSystem> BuildSplash(ArtKit& kit, engine::Transform* parent);

// The fishing line: `pointCount` rope points (root nodes, rod end first) laid straight
// from `from` to `to`, and a node with the line's look (a thin pale strip in world
// space) whose points start on them.
struct FishingLineArt {
    std::vector<engine::Ref<engine::Transform>> ropePoints;
    engine::Ref<engine::LineRenderer> line;
};

FishingLineArt BuildFishingLine(ArtKit& kit, engine::Transform* parent, engine::Vec3 from,
                                engine::Vec3 to, int pointCount = 8);

}  // namespace content::art
