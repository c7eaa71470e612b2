#include "content/HarbourScene.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "content/art/HarbourScene.h"
#include "content/art/Waterline.h"
#include "content/scene/BathLook.h"
#include "content/scene/CatchCarrier.h"
#include "content/scene/FindMarker.h"
#include "content/scene/FindNodes.h"
#include "content/scene/FindSeat.h"
#include "content/scene/Layout.h"
#include "content/scene/StagePreset.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/AnalyticsManager.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/input/InputPanel.h"
#include "game/scenery/FpsCounter.h"
#include "game/scenery/RopeBridge.h"
#include "game/scenery/TurnClouds.h"
#include "game/scenery/WaveCreator.h"
#include "game/sea/Character.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"
#include "game/sea/rope/RopeChain.h"
#include "game/sea/rope/RopeController.h"
#include "game/stages/Chiseling.h"
#include "game/stages/Cleaning.h"
#include "game/stages/ElectrolyseCollision.h"
#include "game/stages/Electrolyzing.h"
#include "game/stages/Mud.h"
#include "game/stages/Scraping.h"
#include "game/stages/Spatula.h"
#include "game/trading/Customer.h"
#include "game/trading/SpeechBubble.h"
#include "game/trading/Trading.h"

namespace content {
namespace {

using engine::Vec2;
using engine::Vec3;
namespace L = content::layout;

// --- Tuning ----------------------------------------------------------------------------------
// The throw. A swipe's length in reference units (the screen is 1536 wide) times
// kThrowMultiplier is the throw value; with the magnet's kilogram and kThrowPower newtons
// per throw unit, the shortest throw (800, a tap) lands about 7.3 m out, past the pier's
// end: the finds lie from there to 16 m out, reached by swipes of about a fifth to two
// fifths of a portrait screen's height (530 to 980 reference units), with room to spare
// up to kThrowLimit. Equal factors on both axes make the swipe's direction the throw's.
constexpr Vec2 kThrowMultiplier{1.5f, 1.5f};
constexpr Vec2 kThrowLimit{950.0f, 1750.0f};
constexpr float kThrowPower = 0.26f;  // newtons per throw unit, each axis
constexpr float kMagnetMass = 1.0f;   // kilograms
// The pull: brisk tapping (four taps a second) brings the line in in under 3 s; the reel
// then takes a second.
constexpr float kPullSpeed = 0.28f;
constexpr float kPullReduction = 1.1f;
constexpr float kAutoPull = 0.017f;  // 59 frames of reel-in
// A catch hangs this far below the magnet's hook.
constexpr float kHangGap = 0.02f;  // metres

// The workshop tools follow the finger at about the speed it moves over the find on a
// portrait screen: metres per reference unit of drag.
constexpr float kToolPerUnit = 0.0006f;
constexpr float kTurnPerFrame = 0.35f;  // degrees: a find turns round in about 17 s
constexpr float kStrikeSeconds = 0.4f;
// More of the mud and the crust must go than by default: a shell falls apart too soon.
constexpr float kChiselShare = 0.75f;
constexpr float kScrapeShare = 0.85f;
constexpr float kWashShare = 0.65f;              // of the dirt: the last specks in creases are left
constexpr int kPaintRadius = 30;                 // dirt texels washed around the spray's hit
constexpr float kNozzleYawPerUnit = 0.06f;       // degrees per reference unit
constexpr float kNozzleHeightPerUnit = 0.0005f;  // metres per reference unit
// The bath: a drag of about 300 reference units dips the find in; the perfect window
// lasts about 1.3 s after about 4 s in the bath.
constexpr float kBathMoveSpeed = 0.012f;
constexpr float kBathMoveLerp = 0.25f;
constexpr float kBathProgressPerFrame = 0.0025f;
constexpr float kPerfectFrom = 0.6f;
// The scum starts murky and thins to a golden film by the perfect window, so the find
// shows through it; the find glows a warm orange in the window.
constexpr engine::Color kBathDirtStart{0.55f, 0.5f, 0.42f, 0.9f};
constexpr engine::Color kBathDirtDone{0.95f, 0.75f, 0.12f, 0.45f};
constexpr engine::Color kPerfectGlow{1.0f, 0.5f, 0.08f, 1.0f};

// Position in a find's stage list of the stage run by controller `stageIndex`.
std::size_t ListPosition(int stageIndex) {
    for (std::size_t k = 0; k < kStages.size(); ++k) {
        if (kStages[k].index == stageIndex) return k;
    }
    return 0;
}

struct Stages {
    game::Throwing* throwing = nullptr;
    game::Scraping* scraping = nullptr;
    game::Chiseling* chiseling = nullptr;
    game::Cleaning* cleaning = nullptr;
    game::Trading* trading = nullptr;
    game::Electrolyzing* electrolyzing = nullptr;
};

// A holder below `at` that seats a find by one of its edges (FindSeat).
engine::Transform& Seat(engine::Scene& scene, const char* name, engine::Transform& at,
                        FindSeat::Edge edge, float gap) {
    auto& seat = scene.CreateNode(name, &at).AddComponent<FindSeat>();
    seat.edge = edge;
    seat.gap = gap;
    return seat.GetTransform();
}

void WireThrowing(engine::Scene& scene, game::Throwing& throwing, const art::HarbourSceneArt& art) {
    const art::MagnetArt& look = art.magnet;
    engine::Node& node = *look.root;
    auto& magnet = node.AddComponent<game::Magnet>();
    look.body->SetMass(kMagnetMass);
    magnet.power = Vec3(kThrowPower);
    magnet.startPosition = art.fisher.magnetRestPosition;
    magnet.midPosition = art.magnetMidPosition;
    // A catch hangs from the hook by its top, whatever its size.
    engine::Transform& seat =
        Seat(scene, "Catch Seat", *look.objectPullParent, FindSeat::Edge::Top, kHangGap);
    magnet.objectPullParent = seat;
    magnet.trailObject = look.trail;
    // A caught find hangs here with its crust flakes, whose colliders have no body of
    // their own: a kinematic body of the seat's takes them, so they never join the
    // flying magnet's shape (its middle would move out to the find and the spinning
    // magnet would swing about it, metres off its path).
    seat.GetNode().AddComponent<engine::Rigidbody>().SetKinematic(true);

    throwing.magnet = magnet;
    throwing.positionLimiter = kThrowLimit;
    throwing.forceMultiplier = kThrowMultiplier;
    throwing.seaCollider = art.harbour.seaCollider;
    throwing.pullSpeed = kPullSpeed;
    throwing.pullReductionSpeed = kPullReduction;
    throwing.autoPullProgress = kAutoPull;
    throwing.splashParticle = art.splash;
    throwing.magnetParent = art.fisher.magnetHolder;
    throwing.faceObjects.assign(art.fisher.faces.begin(), art.fisher.faces.end());
    throwing.throwPanel = art.hud.throwPanel;
    throwing.pullButtons.assign(art.hud.pullButtons.begin(), art.hud.pullButtons.end());
    throwing.thumbs.assign(art.hud.thumbs.begin(), art.hud.thumbs.end());
    art.fisher.root->AddComponent<game::Character>();
}

void WireLine(engine::Scene& scene, const art::HarbourSceneArt& art) {
    // The chain moves the points, the controller draws them: the chain is made first, so
    // the line shows this frame's chain (late-update hooks run in creation order).
    auto& chain = scene.CreateNode("Fishing Line Chain").AddComponent<game::Rope::RopeChain>();
    chain.rodTip = art.fisher.rodTip;
    chain.magnetEnd = art.magnet.lineEye;
    chain.ropeFragments = art.line.ropePoints;
    auto& line = art.line.line->GetNode().AddComponent<game::Rope::RopeController>();
    line.ropeFragments = art.line.ropePoints;
}

void WireChiseling(game::Chiseling& stage, const art::WorkshopArt::Chisel& area) {
    stage.sceneParent = area.sceneParent;
    stage.objectParent = area.objectParent;
    stage.rotationSpeed = kTurnPerFrame;
    stage.mudMask = 1u << L::kMudLayer;
    stage.hitFrequency = kStrikeSeconds;
    stage.completeThreshold = kChiselShare;
    stage.equipmentParent = area.equipmentParent;
    stage.equipment = area.equipment;
    stage.chiselTransform = area.chiselTransform;
    stage.equipmentHorizontalMovement = area.horizontalMovement;
    stage.equipmentVerticalMovement = area.verticalMovement;
    stage.equipmentSensitivity = kToolPerUnit;
    stage.chiselAnimator = area.chiselAnimator;
}

void WireCleaning(game::Cleaning& stage, const art::WorkshopArt::Wash& area) {
    stage.sceneParent = area.sceneParent;
    stage.objectParent = area.objectParent;
    stage.rotationSpeed = kTurnPerFrame;
    stage.paintRadius = kPaintRadius;
    stage.completeThreshold = kWashShare;
    stage.cleanObjectMask = 1u << L::kFindLayer;
    stage.equipmentParent = area.equipmentParent;
    stage.equipment = area.equipment;
    stage.equipmentHorizontalRotation = area.horizontalRotation;
    stage.equipmentVerticalMovement = area.verticalMovement;
    stage.equipmentMovementPositions = area.startPosition;
    stage.equipmentHorizontalSensitivity = kNozzleYawPerUnit;
    stage.equipmentVerticalSensitivity = kNozzleHeightPerUnit;
    stage.waterParticle = area.waterParticle;
}

void WireElectrolyzing(engine::Scene& scene, game::Electrolyzing& stage,
                       const art::WorkshopArt::Bath& area) {
    stage.sceneParent = area.sceneParent;
    stage.objectParent = area.objectParent;
    // The find rises back to the bench spot, where the scraping stage works it.
    stage.completeYPosition = area.completeYPosition;
    stage.stateChangeYPosition = area.stateChangeYPosition;
    stage.moveSpeed = kBathMoveSpeed;
    stage.moveLerpSpeed = kBathMoveLerp;
    stage.bubbleParticle = area.bubbleParticle;
    stage.electricParticles = area.electricParticles;
    stage.electrolysePanel = area.electrolysePanel;
    stage.sideDirtRenderer = area.sideDirtRenderer;
    stage.upDirtRenderer = area.upDirtRenderer;
    stage.startColor = kBathDirtStart;
    stage.targetColor = kBathDirtDone;
    stage.emissionColor = kPerfectGlow;
    stage.progressSpeed = kBathProgressPerFrame;
    stage.perfectProgress = area.perfectProgress;
    stage.arrowTransform = area.arrowTransform;
    stage.feedbackText = area.feedbackText;
    stage.arrowStartPosition = area.arrowStartPosition;
    stage.arrowEndPosition = area.arrowEndPosition;
    stage.greenIndicator = area.greenIndicator;
    stage.redIndicator = area.redIndicator;
    area.bathVolume->AddComponent<game::ElectrolyseCollision>().electrolyzing = stage;
    // The find's coat and glow as a player reads them: rust dissolving, clean metal
    // glowing, then burnt dark.
    scene.CreateNode("Bath Look").AddComponent<BathLook>().bath = stage;
}

void WireScraping(game::Scraping& stage, const art::WorkshopArt::Scrape& area) {
    stage.sceneParent = area.sceneParent;
    stage.objectParent = area.objectParent;
    stage.equipmentParent = area.equipmentParent;
    stage.equipmentHorizontalMovement = area.horizontalMovement;
    stage.equipmentVerticalMovement = area.verticalMovement;
    stage.equipmentMovementPositions = area.startPosition;
    stage.completeThreshold = kScrapeShare;
    stage.equipmentHorizontalSensitivity = kToolPerUnit;
    stage.equipmentVerticalSensitivity = kToolPerUnit;
    stage.spatulaCollider = area.spatulaCollider;
    area.spatula->AddComponent<game::Spatula>();
}

void WireTrading(engine::Scene& scene, game::Trading& stage, const art::ShopArt& shop) {
    stage.sceneParent = shop.sceneParent;
    // The find stands on the turntable by its foot, whatever its size.
    stage.objectParent =
        Seat(scene, "Turntable Seat", *shop.objectParent, FindSeat::Edge::Bottom, 0.0f);
    for (const art::CustomerArt& figure : shop.customers) {
        auto& customer = figure.root->AddComponent<game::Customer>();
        customer.headObjects = figure.headObjects;
        customer.eyeObjects = figure.eyeObjects;
        customer.sweaterObjects = figure.sweaterObjects;
        stage.customers.emplace_back(customer);
    }
    const art::SpeechBubbleArt& look = shop.speechBubble;
    auto& bubble = look.root->AddComponent<game::SpeechBubble>();
    bubble.text = look.text;
    bubble.buttons.assign(look.buttons.begin(), look.buttons.end());
    const engine::Ref<game::Trading> trading = stage;
    void (game::Trading::*presses[])() = {&game::Trading::Sell, &game::Trading::Accept,
                                          &game::Trading::Sure};
    for (std::size_t i = 0; i < look.buttonComponents.size(); ++i) {
        look.buttonComponents[i]->AddListener(trading, presses[i]);
    }
    stage.speechBubble = bubble;
    stage.tradePanel = shop.tradePanel;
    stage.platformTransform = shop.platformTransform;
    stage.valueText = shop.valueText;
}

void WireScenery(const art::HarbourSceneArt& art) {
    art.harbour.cloudLayer->AddComponent<game::TurnClouds>();
    art.harbour.sea->AddComponent<game::WaveCreator>();
    engine::LineRenderer& ropeLook = *art.harbour.ropeLine;
    auto& bridge = ropeLook.GetNode().AddComponent<game::RopeBridge>();
    bridge.StartPoint = art.harbour.ropeStart;
    bridge.EndPoint = art.harbour.ropeEnd;
    bridge.segmentLength = art.harbour.ropePointCount;
    bridge.ropeSegLen = art.harbour.ropeSegmentLength;
    bridge.lineWidth = ropeLook.StartWidth();
    // On the label's own node, hidden: the counter writes only while shown (F3 shows it).
    auto& fps = art.hud.fpsText->GetNode().AddComponent<game::FpsCounter>();
    fps._fpsText = art.hud.fpsText;
}

// Where find `i` lies in the sea: its middle, and how it is turned.
FindPlacement SeaPlacement(const FindBlueprint& blueprint, std::size_t i) {
    const Vec2 spot = L::kFindSpots[i % L::kFindSpots.size()];
    const float lean = 20.0f * static_cast<float>(static_cast<int>(i % 3) - 1);
    FindPlacement placement;
    const float half = DisplayScale(blueprint) * blueprint.outerBounds.Size().y * 0.5f;
    placement.position = {spot.x, L::kSeaLevel - L::kFindCover - half, spot.y};
    placement.eulerDegrees = {lean, 37.0f * static_cast<float>(i), 0.5f * lean};
    return placement;
}

// The list a find opens with at a later stage: the entries from that stage on, then
// disabled entries (each with a holder on the find's middle, as all its holders are) up
// to the four entries every list holds and to the position the manager's start index
// reads the find's holder from.
std::vector<game::CollectableObject::StageData> OpeningList(engine::Scene& scene,
                                                            const FindBlueprint& blueprint,
                                                            const FindNode& built,
                                                            const HarbourStart& start) {
    const std::vector<game::CollectableObject::StageData>& full = built.find->stages;
    const std::size_t from = ListPosition(start.stageIndex);
    std::vector<game::CollectableObject::StageData> list(
        full.begin() + static_cast<std::ptrdiff_t>(from), full.end());
    // Lists are at least four entries long (their positions 1 to 3 name the look).
    const std::size_t length =
        std::max<std::size_t>(4, static_cast<std::size_t>(start.stageIndex) + 1);
    while (list.size() < length) {
        engine::Node& holder =
            scene.CreateNode(blueprint.name + " holder done", &built.find->GetTransform());
        game::CollectableObject::StageData done;
        done.stageName = "Done";
        done.stageEnabled = false;
        done.stageParentTransform = holder.GetTransform();
        done.stageIndex = kStages.back().index;
        list.push_back(std::move(done));
    }
    return list;
}

}  // namespace

std::string CheckHarbourStart(const FindsCatalogue& catalogue, const HarbourStart& start) {
    if (start.stageIndex < 0 || start.stageIndex >= kHarbourStageCount) {
        return "--start-stage must be from 0 to " + std::to_string(kHarbourStageCount - 1) +
               ", got " + std::to_string(start.stageIndex);
    }
    const int count = static_cast<int>(catalogue.finds.size());
    if (start.findIndex < 0 || start.findIndex >= count) {
        return "--start-find must be from 0 to " + std::to_string(count - 1) +
               " (the catalogue has " + std::to_string(count) + " finds), got " +
               std::to_string(start.findIndex);
    }
    const FindDefinition& find = catalogue.finds[static_cast<std::size_t>(start.findIndex)];
    const StageInfo& stage = kStages[ListPosition(start.stageIndex)];
    if (!find.stages[ListPosition(start.stageIndex)].enabled) {
        return "find " + std::to_string(start.findIndex) + " (\"" + find.name + "\") skips " +
               stage.name + " (stage " + std::to_string(start.stageIndex) +
               "); choose a find that goes through it, for example find " +
               std::to_string(FirstFindThrough(catalogue, start.stageIndex));
    }
    return {};
}

int FirstFindThrough(const FindsCatalogue& catalogue, int stageIndex) {
    const std::size_t position = ListPosition(stageIndex);
    for (std::size_t i = 0; i < catalogue.finds.size(); ++i) {
        if (catalogue.finds[i].stages[position].enabled) return static_cast<int>(i);
    }
    return 0;
}

void BuildHarbourScene(engine::Scene& scene, const std::vector<FindBlueprint>& finds,
                       const HarbourStart& start) {
    const bool opensLater = start.stageIndex != 0;
    const std::size_t opened = static_cast<std::size_t>(std::max(0, start.findIndex));
    std::vector<FindPlacement> placements;
    art::HarbourSceneOptions options;
    options.perfectProgress = kPerfectFrom;
    for (std::size_t i = 0; i < finds.size(); ++i) {
        placements.push_back(SeaPlacement(finds[i], i));
        // The one play opens with at a later stage is laid out as the stages before would
        // leave it; the others lie in the sea, each under a buoy.
        if (opensLater && i == opened) {
            placements.back().stagesDone = ListPosition(start.stageIndex);
        } else {
            options.markedSpots.push_back(placements.back().position);
        }
    }
    const art::HarbourSceneArt art = art::BuildHarbourSceneArt(scene, options);

    art.hud.inputImage->GetNode().AddComponent<game::InputPanel>();
    scene.CreateNode("Analytics").AddComponent<game::AnalyticsManager>();

    Stages stages;
    stages.throwing = &scene.CreateNode("Throwing").AddComponent<game::Throwing>();
    stages.scraping = &scene.CreateNode("Scraping").AddComponent<game::Scraping>();
    stages.chiseling = &scene.CreateNode("Chiseling").AddComponent<game::Chiseling>();
    stages.cleaning = &scene.CreateNode("Cleaning").AddComponent<game::Cleaning>();
    stages.trading = &scene.CreateNode("Trading").AddComponent<game::Trading>();
    stages.electrolyzing = &scene.CreateNode("Electrolyzing").AddComponent<game::Electrolyzing>();
    WireThrowing(scene, *stages.throwing, art);
    // A catch goes to the workshop's bench, carried there if its next stage does not
    // take it (the scraping stage works a find where it lies).
    const engine::Ref<engine::Transform> bench = art.workshop.scrape.objectParent;
    stages.throwing->objectParent = bench;
    auto& carrier = scene.CreateNode("Catch Carrier").AddComponent<CatchCarrier>();
    carrier.throwing = *stages.throwing;
    carrier.bench = bench;
    WireLine(scene, art);
    WireChiseling(*stages.chiseling, art.workshop.chisel);
    WireCleaning(*stages.cleaning, art.workshop.wash);
    WireElectrolyzing(scene, *stages.electrolyzing, art.workshop.bath);
    WireScraping(*stages.scraping, art.workshop.scrape);
    WireTrading(scene, *stages.trading, art.shop);
    WireScenery(art);

    // The finds, in catalogue order (the manager lists them in that order).
    std::vector<FindNode> built;
    std::size_t marker = 0;
    // Under the water, the finds cast no shadow and their mud hides the rest of them.
    auto& waterline = scene.CreateNode("Waterline").AddComponent<art::Waterline>();
    waterline.seaLevel = L::kSeaLevel;
    for (std::size_t i = 0; i < finds.size(); ++i) {
        FindPlacement& placement = placements[i];
        if (placement.stagesDone > 0 && kStages[placement.stagesDone].stage == Stage::Scraping) {
            // The scraping stage works the find where it lies: on the bench spot.
            placement.parent = bench.Get();
            placement.position = Vec3(0.0f);
            placement.eulerDegrees = Vec3(0.0f);
        }
        built.push_back(BuildFindNode(scene, finds[i], placement));
        game::CollectableObject& find = *built.back().find;
        waterline.WatchCasters(find.GetNode());
        if (const game::Mud* mud = find.mud.Get()) {
            waterline.WatchEnclosed(find.GetNode(), mud->GetNode());
            if (placement.stagesDone == 0) {
                waterline.StandInFor(find.GetNode(), mud->GetNode(),
                                     finds[i].name + " mud in the sea");
            }
        }
        if (placement.stagesDone == 0) {
            art.markerBuoys[marker++]->AddComponent<FindMarker>().find = *built.back().find;
        }
    }

    auto& manager = scene.CreateNode("Manager").AddComponent<game::Manager>();
    manager.characterAnimator = art.fisher.animator;
    manager.cameraAnimator = art.camera.animator;
    manager.progresses = {*stages.throwing, *stages.scraping, *stages.chiseling,
                          *stages.cleaning, *stages.trading,  *stages.electrolyzing};
    manager.flashImage = art.hud.flashImage;
    manager.shineEffect = art.celebration.shineEffect;
    manager.confettiEffect = art.celebration.confettiEffect;
    manager.startStageIndex = start.stageIndex;
    manager.startObjectIndex = opensLater ? start.findIndex : 0;
    manager.tutorials.assign(art.hud.tutorials.begin(), art.hud.tutorials.end());
    manager.moneyParentTransform = art.hud.moneyHolder->GetNode().GetTransform();
    manager.moneyText = art.hud.moneyText;
    // The first throw starts without a fade; a later stage fades in from the flash.
    art.hud.flashImage->SetAlpha(opensLater ? 1.0f : 0.0f);

    if (opensLater && opened < built.size()) {
        auto& preset = scene.CreateNode("Stage Preset").AddComponent<StagePreset>();
        preset.find = *built[opened].find;
        preset.stages = OpeningList(scene, finds[opened], built[opened], start);
    }
}

void StartHarbour(engine::Engine& engine, std::shared_ptr<const HarbourContent> content,
                  std::function<void(engine::Scene&)> finishBuild) {
    auto loads = std::make_shared<int>(0);
    engine.RegisterScene(
        0, [content, loads, finish = std::move(finishBuild)](engine::Scene& scene) {
            const HarbourStart start = *loads == 0 ? content->start : HarbourStart{};
            ++*loads;
            BuildHarbourScene(scene, content->finds, start);
            if (finish) finish(scene);
        });
    engine.LoadScene(0);
}

}  // namespace content
