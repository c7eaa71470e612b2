#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Camera;
class Node;
class Transform;
}  // namespace engine

namespace content::art {

class ArtKit;

// The throwing stage's camera: a rig whose animator moves its child "Camera".
//   "CameraZoomInIdle"  looping: the view over the sea from behind and above the
//                       fisher, the pier's end at the bottom and the landing water in
//                       the middle, with a slow handheld sway;
//   "CameraZoomIn"      the reel-in as a pose of normalised time (speed 0): from the
//                       idle view (0) round the fisher's right side to a close view (1)
//                       of the fisher's face and the catch hanging at the rod.
struct HarbourCameraArt {
    engine::Ref<engine::Node> root;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Camera> camera;
};

namespace camera_states {
inline constexpr const char* kIdle = "CameraZoomInIdle";
inline constexpr const char* kZoomIn = "CameraZoomIn";
}  // namespace camera_states

// Frames the fisher standing at `feet` (world) with the catch arriving at `catchAt`.
HarbourCameraArt BuildHarbourCamera(ArtKit& kit, engine::Transform* parent, engine::Vec3 feet,
                                    engine::Vec3 catchAt);

}  // namespace content::art
