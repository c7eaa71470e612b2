#pragma once

#include <vector>

#include "content/art/Celebration.h"
#include "content/art/Fisher.h"
#include "content/art/Harbour.h"
#include "content/art/HarbourCamera.h"
#include "content/art/Hud.h"
#include "content/art/Shop.h"
#include "content/art/Tackle.h"
#include "content/art/Workshop.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
class Scene;
}  // namespace engine

namespace content::art {

// Everything the harbour scene shows, built into one scene: the handles the scene's
// assembler wires to the game's components. Nothing of the game is attached here.
//
// Places: the harbour around the world's origin, the workshop and the shop far behind
// it (beyond every harbour camera's far plane and off the sea), each seen only by its
// own cameras. As built, the harbour camera is the one drawn: the workshop's areas and
// the shop are hidden, and so are all the stage panels and hints.
struct HarbourSceneArt {
    static constexpr engine::Vec3 kWorkshopOrigin{-60.0f, 0.0f, -1000.0f};
    static constexpr engine::Vec3 kShopOrigin{60.0f, 0.0f, -1000.0f};

    HarbourArt harbour;
    FisherArt fisher;
    HarbourCameraArt camera;
    MagnetArt magnet;
    // Where the tapped pull ends (world): just over the water off the pier's end, in
    // view of the idle camera; the reel-in then lifts the magnet to the fisher's rest.
    engine::Vec3 magnetMidPosition{0.0f};
    engine::Ref<engine::ParticleSystem> splash;
    // One per HarbourSceneOptions::markedSpots, in its order.
    std::vector<engine::Ref<engine::Node>> markerBuoys;
    FishingLineArt line;
    HudArt hud;
    WorkshopArt workshop;
    ShopArt shop;
    CelebrationArt celebration;
};

struct HarbourSceneOptions {
    float perfectProgress = 0.7f;  // where the bath bar's perfect zone starts
    int linePoints = 8;            // rope points of the fishing line
    // Spots in the sea to mark with a buoy each (world: x and z where something lies, y
    // how deep).
    std::vector<engine::Vec3> markedSpots;
};

HarbourSceneArt BuildHarbourSceneArt(engine::Scene& scene, const HarbourSceneOptions& options = {});

}  // namespace content::art
