#pragma once

#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Animator;
class BoxCollider;
class Camera;
class Collider;
class Image;
class LineRenderer;
class Node;
class ParticleSystem;
class RectTransform;
class Scene;
class SpriteRenderer;
class Text;
class Transform;
}  // namespace engine

// The harbour's look, one builder per area. Each makes the nodes, meshes, animations,
// effects and interface of its area and returns handles to what the game's components are
// wired to; none of them adds a game component. The handles are plain pointers into the
// scene being built, used only while the scene builder runs.
namespace content::areas {

// --- Environment: sky, sun, sea, clouds, the pier with its hanging ropes -------------------
struct Environment {
    engine::Node* sea = nullptr;                // tagged "Sea"
    engine::BoxCollider* seaTrigger = nullptr;  // the surface trigger, kSeaDepth thick
    engine::Node* waterSurface = nullptr;       // its mesh renderer's texture drifts
    engine::Node* clouds = nullptr;             // turned about the vertical axis
    struct HangingRope {
        engine::Node* node = nullptr;  // with a LineRenderer
        engine::Transform* start = nullptr;
        engine::Transform* end = nullptr;
        int points = 0;
        float spacing = 0.0f;  // metres between points at rest
    };
    std::vector<HangingRope> ropes;
};
Environment BuildEnvironment(engine::Scene& scene);

// --- The pier's character with the rod, and the camera that watches the throw --------------
struct PierCharacter {
    engine::Node* root = nullptr;          // carries the animator
    engine::Animator* animator = nullptr;  // "ThrowIdle", "ThrowMagnet" (event "TriggerThrow"),
                                           // "PullMagnet", "NodApproval", "NodDisappoint"
    std::array<engine::Node*, 3> faces{};  // waiting, disappointed, approving
    engine::Transform* rodTip = nullptr;   // where the line leaves the rod
    engine::Transform* magnetParent = nullptr;  // the magnet's rest at the rod
    engine::Node* cameraNode = nullptr;
    engine::Camera* camera = nullptr;
    engine::Animator* cameraAnimator = nullptr;  // "CameraZoomInIdle", "CameraZoomIn"
};
PierCharacter BuildPierCharacter(engine::Scene& scene);

// --- The magnet, its trail, the splash and the fishing line's nodes --------------------------
struct MagnetArt {
    engine::Node* magnet = nullptr;        // under `parent`, with its mesh and colliders' meshes
    engine::Transform* hanger = nullptr;   // where a caught find hangs
    engine::Transform* lineEnd = nullptr;  // where the line is tied
    engine::Node* trail = nullptr;         // hidden; a trail effect that plays while shown
    engine::ParticleSystem* splash = nullptr;
    engine::Node* lineNode = nullptr;  // with the line's LineRenderer
    std::vector<engine::Transform*> ropePoints;
    float radius = 0.0f;       // metres: the magnet's solid body
    float catchRadius = 0.0f;  // metres: its trigger
};
MagnetArt BuildMagnet(engine::Scene& scene, engine::Transform& parent);

// A buoy with bubbles over a find's place in the sea.
engine::Node& BuildFindBuoy(engine::Scene& scene, engine::Vec3 position);

// --- The workshop ---------------------------------------------------------------------------
struct Bench {
    engine::Transform* spot = nullptr;  // where every workshop stage presents the find
};
Bench BuildWorkshopRoom(engine::Scene& scene);

struct ChiselArea {
    engine::Node* content = nullptr;  // hidden; holds the camera and the tool
    engine::Camera* camera = nullptr;
    engine::Transform* carrier = nullptr;  // moves in its parent's x/y plane; strikes along +z
    engine::Transform* tool = nullptr;     // the visible tool at the carrier, hidden
    engine::Transform* chisel = nullptr;   // pushed along the tool's z to the struck point
    engine::Animator* chiselAnimator = nullptr;  // "ChiselHitAnimation", "ChiselIdleAnimation"
    engine::Vec2 horizontal{0.0f};               // the carrier's reach, (minimum, maximum) local x
    engine::Vec2 vertical{0.0f};                 // and local y
};
ChiselArea BuildChiselArea(engine::Scene& scene, const Bench& bench);

struct WashArea {
    engine::Node* content = nullptr;
    engine::Camera* camera = nullptr;
    engine::Transform* pivot = nullptr;   // turned about its y and moved up and down
    engine::Transform* nozzle = nullptr;  // under the pivot, aimed at it; hidden
    engine::ParticleSystem* water = nullptr;
    engine::Vec2 heights{0.0f};  // the pivot's lowest and highest local height
    float yawLimit = 0.0f;       // degrees either way
};
WashArea BuildWashArea(engine::Scene& scene, const Bench& bench);

struct BathArea {
    engine::Node* content = nullptr;
    engine::Camera* camera = nullptr;
    engine::Node* trigger = nullptr;  // a trigger box over the liquid, with a kinematic body
    engine::ParticleSystem* bubbles = nullptr;
    std::vector<engine::ParticleSystem*> sparks;
    engine::SpriteRenderer* sideDirt = nullptr;
    engine::SpriteRenderer* topDirt = nullptr;
    float lowest = 0.0f;  // local height of the spot at the bath's floor
};
BathArea BuildBathArea(engine::Scene& scene, const Bench& bench);

struct ScrapeArea {
    engine::Node* content = nullptr;
    engine::Camera* camera = nullptr;
    engine::Transform* carrier = nullptr;  // moves in its parent's x/y plane
    engine::Node* spatula = nullptr;       // its trigger's node, with a kinematic body
    engine::BoxCollider* blade = nullptr;  // the trigger
    engine::Vec2 horizontal{0.0f};
    engine::Vec2 vertical{0.0f};
    engine::Vec2 start{0.0f};  // the carrier's local (x, y) in the scene
};
ScrapeArea BuildScrapeArea(engine::Scene& scene, const Bench& bench);

// --- The shop ---------------------------------------------------------------------------------
struct ShopCustomer {
    engine::Node* node = nullptr;      // carries the animator ("Idle1", "Idle2")
    std::vector<engine::Node*> heads;  // variants, one shown at a time
    std::vector<engine::Node*> eyes;
    std::vector<engine::Node*> sweaters;
};
struct Shop {
    engine::Node* content = nullptr;
    engine::Camera* camera = nullptr;
    engine::Transform* platform = nullptr;  // spins under the find
    engine::Transform* findSpot = nullptr;  // on the platform: where the find stands
    std::array<ShopCustomer, 2> customers;  // at the counter, and waiting
};
Shop BuildShop(engine::Scene& scene);

// --- The interface ----------------------------------------------------------------------------
struct Interface {
    engine::Node* canvas = nullptr;
    engine::Image* input = nullptr;  // full screen, catching every pointer
    engine::Transform* moneyHolder = nullptr;
    engine::Text* moneyText = nullptr;
    std::array<engine::Node*, 6> hints{};  // throw, pull, chisel, wash and scrape, bath, take out
    engine::Node* throwPanel = nullptr;
    std::array<engine::Node*, 2> pullButtons{};
    std::array<engine::Node*, 2> thumbs{};  // up, down
    // The bath's panel: the progress bar with its perfect zone, the arrow, the in and out
    // lights and the rating.
    engine::Node* bathPanel = nullptr;
    engine::RectTransform* arrow = nullptr;
    engine::Vec2 arrowStart{0.0f};  // the arrow's anchored position at progress 0
    engine::Vec2 arrowEnd{0.0f};    // and at 1
    engine::Node* inLight = nullptr;
    engine::Node* outLight = nullptr;
    engine::Text* rating = nullptr;
    engine::Node* tradePanel = nullptr;
    engine::Text* priceLine = nullptr;
    engine::Node* bubble = nullptr;
    engine::Text* bubbleText = nullptr;
    std::array<engine::Node*, 3> bubbleButtons{};  // sell, accept, next
    engine::Text* fpsText = nullptr;               // its node hidden
    engine::Image* flash = nullptr;                // on top of everything, alpha 0
};
// `perfectFrom` and `perfectTo`: the bath's perfect zone, as shares of the bar.
Interface BuildInterface(engine::Scene& scene, float perfectFrom, float perfectTo);

// --- Celebration ----------------------------------------------------------------------------
// Each effect plays at the workshop bench and, as a child effect, in the shop.
struct Celebration {
    engine::ParticleSystem* confetti = nullptr;
    engine::ParticleSystem* shine = nullptr;
};
Celebration BuildCelebration(engine::Scene& scene, const Bench& bench, const Shop& shop);

}  // namespace content::areas
