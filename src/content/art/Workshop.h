#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class BoxCollider;
class Camera;
class Node;
class ParticleSystem;
class RectTransform;
class Rigidbody;
class SpriteRenderer;
class Text;
class Transform;
}  // namespace engine

namespace content::art {

class ArtKit;

// The workshop where finds are restored: a cosy corner with a workbench under a
// pegboard of tools, a window, lamps and shelves, and one area per restoring stage.
// Every area frames the same bench spot, so a find presented at one stage is where the
// next stage (and the scraping stage, which does not move it) finds it.
//
// Conventions shared by the areas:
// - sceneParent holds what only that area shows (its furniture, tool, effects and
//   camera); it is built hidden, and showing it shows the area.
// - objectParent is the area's holder for the find, at the bench spot. The holders lie
//   outside every sceneParent (under "Bench Spot"), so a find left there stays in view
//   when its stage hides its area. The bath's holder starts above the bench spot (the
//   find hangs over the bath) and comes back down to it at kBathCompleteY.
// - Each area's camera has depth kCameraDepth, above the harbour camera, so it is the
//   one drawn while its area is shown.
// - Tools are named and placed so their stage's rules meet the find: suggested movement
//   ranges for the tools' carriers come with each area (local metres or degrees).
struct WorkshopArt {
    static constexpr float kCameraDepth = 10.0f;
    static constexpr float kBenchTop = 0.78f;  // metres above the workshop floor

    struct Area {
        engine::Ref<engine::Node> sceneParent;
        engine::Ref<engine::Transform> objectParent;
        engine::Ref<engine::Camera> camera;
    };

    // The chisel floats in front of the find with a mallet behind it. The carrier moves
    // in its local x/y plane and strikes along its +z, which points at the bench spot;
    // "Chisel Reach" (chiselTransform) is pushed along +z to the struck point and holds
    // the animator ("ChiselHitAnimation": the mallet strikes once every 0.3 s, the
    // strike landing as the loop starts; "ChiselIdleAnimation": resting).
    struct Chisel : Area {
        engine::Ref<engine::Transform> equipmentParent;
        engine::Ref<engine::Transform> equipment;
        engine::Ref<engine::Transform> chiselTransform;
        engine::Ref<engine::Animator> chiselAnimator;
        engine::Vec2 horizontalMovement{0.0f};  // (min, max) of the carrier's local x
        engine::Vec2 verticalMovement{0.0f};    // (min, max) of the carrier's local y
    };

    // A putty knife on a carrier just in front of the find's face (-z side): its blade
    // is a box trigger reaching into the find's crust, on a kinematic body.
    struct Scrape : Area {
        engine::Ref<engine::Transform> equipmentParent;
        engine::Ref<engine::Node> spatula;
        engine::Ref<engine::BoxCollider> spatulaCollider;
        engine::Ref<engine::Rigidbody> spatulaBody;
        engine::Vec2 horizontalMovement{0.0f};
        engine::Vec2 verticalMovement{0.0f};
        engine::Vec2 startPosition{0.0f};  // the carrier's local (x, y) as built
    };

    // A spray gun on a pivot at the bench spot: turning the pivot about y swings the
    // gun round the find, raising it lifts the gun; the gun sits kNozzleReach in front
    // of the pivot and points at it. The spray effect plays along the gun's aim.
    struct Wash : Area {
        static constexpr float kNozzleReach = 0.72f;
        engine::Ref<engine::Transform> equipmentParent;
        engine::Ref<engine::Transform> equipment;
        engine::Ref<engine::ParticleSystem> waterParticle;
        float horizontalRotation = 0.0f;      // largest yaw either way, degrees
        engine::Vec2 verticalMovement{0.0f};  // (min, max) of the pivot's local height
        engine::Vec2 startPosition{0.0f};     // the pivot's local (yaw, height) as built
    };

    // A glass bath of green liquid with electrodes, bubbles, sparks and scum, and its
    // panel on the interface: a bar whose perfect zone lies between the arrow's places
    // for perfectProgress and 0.8, the arrow (anchored at arrowStart at progress 0 and
    // arrowEnd at 1), the in-bath (green) and out-of-bath (red) lamps and the rating.
    struct Bath : Area {
        engine::Ref<engine::Node> bathVolume;  // a box trigger filling the liquid
        engine::Ref<engine::BoxCollider> bathTrigger;
        engine::Ref<engine::ParticleSystem> bubbleParticle;
        std::vector<engine::Ref<engine::ParticleSystem>> electricParticles;
        engine::Ref<engine::SpriteRenderer> sideDirtRenderer;  // on the glass in front
        engine::Ref<engine::SpriteRenderer> upDirtRenderer;    // floating on the liquid
        engine::Ref<engine::Node> electrolysePanel;            // built hidden
        engine::Ref<engine::RectTransform> arrowTransform;
        engine::Ref<engine::Node> greenIndicator;
        engine::Ref<engine::Node> redIndicator;
        engine::Ref<engine::Text> feedbackText;  // scale 0 as built
        engine::Vec2 arrowStartPosition{-365.0f, -70.0f};
        engine::Vec2 arrowEndPosition{365.0f, -70.0f};
        float perfectProgress = 0.7f;
        // Local heights of the holder: the lowest a drag may take it (the find deep in
        // the liquid) and where it rises to when taken out (the bench spot).
        float stateChangeYPosition = 0.0f;
        float completeYPosition = 0.0f;
    };

    engine::Ref<engine::Node> root;
    engine::Vec3 benchSpot{0.0f};  // world: the centre of a find on the bench
    Chisel chisel;
    Scrape scrape;
    Wash wash;
    Bath bath;
};

// The workshop at `origin` (world), its bath panel under `canvas` (an interface
// canvas's transform). perfectProgress places the bar's perfect zone.
WorkshopArt BuildWorkshop(ArtKit& kit, engine::Vec3 origin, engine::Transform& canvas,
                          float perfectProgress = 0.7f);

}  // namespace content::art
