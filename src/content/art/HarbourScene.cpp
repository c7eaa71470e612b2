/*
 * Builds the harbour scene part by part, with earlier results feeding later steps. The harbour
 * gives the standing spot for the fisher, whose rest position, holder and rod tip serve the
 * camera, magnet and line. The HUD comes before the workshop and the shop because both take its
 * stage panels, and the celebration comes last because it needs a position from each of those two.
 */
#include "content/art/HarbourScene.h"

#include "content/art/ArtKit.h"
#include "engine/scene/Transform.h"

namespace content::art {

HarbourSceneArt BuildHarbourSceneArt(engine::Scene& scene, const HarbourSceneOptions& options) {
    ArtKit kit(scene);
    HarbourSceneArt art;
    art.harbour = BuildHarbour(kit);
    art.fisher = BuildFisher(kit, nullptr, art.harbour.standSpot);
    art.camera =
        BuildHarbourCamera(kit, nullptr, art.harbour.standSpot, art.fisher.magnetRestPosition);
    art.magnet = BuildMagnet(kit, art.fisher.magnetHolder.Get());
    // With the sea at 0 and the pier's end at 1.6, this is y = 0.5 and z = 4.6.
    art.magnetMidPosition = {art.harbour.standSpot.x + 0.3f, HarbourArt::kSeaLevel + 0.5f,
                             HarbourArt::kPierEnd + 3.0f};
    art.splash = BuildSplash(kit, nullptr);
    art.markerBuoys = BuildMarkerBuoys(kit, nullptr, options.markedSpots);
    art.line = BuildFishingLine(kit, nullptr, art.fisher.rodTip->Position(),
                                art.magnet.lineEye->Position(), options.linePoints);
    art.hud = BuildHud(kit);
    art.workshop = BuildWorkshop(kit, HarbourSceneArt::kWorkshopOrigin, *art.hud.stagePanels,
                                 options.perfectProgress);
    art.shop = BuildShop(kit, HarbourSceneArt::kShopOrigin, *art.hud.stagePanels);
    art.celebration =
        BuildCelebration(kit, art.workshop.benchSpot, art.shop.objectParent->Position());
    return art;
}

}  // namespace content::art
