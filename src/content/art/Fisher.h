#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Node;
class Transform;
}  // namespace engine

namespace content::art {

class ArtKit;

// The player's character on the pier: a blocky fisher in a yellow raincoat and a red
// beanie with a rod in the right hand. Joints are separate nodes so the clips can move
// them (paths from the root: "Hips", "Hips/Torso", "Hips/Torso/Head",
// "Hips/Torso/Arm L", "Hips/Torso/Arm R", "Hips/Torso/Arm R/Hand/Rod", "Leg L",
// "Leg R"); the three faces are children of the head, drawn on its front.
//
// The animator on the root node plays the states below (the root itself is never
// animated, so the fisher can be placed and turned freely):
//   "ThrowIdle"     looping: waiting with the rod up, breathing, glancing about;
//   "ThrowMagnet"   the cast: the rod swings back over the shoulder, whips forward
//                   and follows through towards the water; the event "TriggerThrow"
//                   fires once per play at the moment the magnet leaves the rod
//                   (kReleaseSeconds in), to every AnimationEventReceiver on the root;
//   "PullMagnet"    reeling, as a pose of normalised time (speed 0: it moves only when
//                   played at a time): 0 to 0.75 cranks the reel with the rod rising
//                   and tugging, 0.75 to 1 lifts the catch up to the rest pose;
//   "NodApproval"   and "NodDisappoint": reactions to the catch, both in the last
//                   quarter of their clips (they are started at normalised time 0.75):
//                   a turn towards the camera and a happy nod with a raised fist, or a
//                   slumped head shake. Before 0.75 they hold the rest pose.
// The rest pose (ThrowIdle's start, PullMagnet's end, the reactions' start) is the pose
// the figure is built in.
struct FisherArt {
    static constexpr float kReleaseSeconds = 0.5f;
    static constexpr float kReactionStart = 0.75f;  // normalised time the nods begin at

    engine::Ref<engine::Node> root;  // feet on the deck, facing +z
    engine::Ref<engine::Animator> animator;
    // [0] waiting, [1] disappointed, [2] approving; the waiting face is shown at first.
    std::array<engine::Ref<engine::Node>, 3> faces;
    engine::Ref<engine::Transform> rodTip;  // where the fishing line leaves the rod
    // The magnet's holder: under the rod tip, as far below it as the line hangs, moving
    // with the rod.
    engine::Ref<engine::Transform> magnetHolder;
    // Where the holder is in the rest pose (world): the end of the reel-in.
    engine::Vec3 magnetRestPosition{0.0f};
};

namespace fisher_states {
inline constexpr const char* kThrowIdle = "ThrowIdle";
inline constexpr const char* kThrowMagnet = "ThrowMagnet";
inline constexpr const char* kPullMagnet = "PullMagnet";
inline constexpr const char* kNodApproval = "NodApproval";
inline constexpr const char* kNodDisappoint = "NodDisappoint";
inline constexpr const char* kReleaseEvent = "TriggerThrow";
}  // namespace fisher_states

// The fisher standing at `feet` (world), facing +z, under `parent`.
FisherArt BuildFisher(ArtKit& kit, engine::Transform* parent, engine::Vec3 feet);

}  // namespace content::art
