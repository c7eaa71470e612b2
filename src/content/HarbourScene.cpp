#include "content/HarbourScene.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "content/scene/Areas.h"
#include "content/scene/CatchCarrier.h"
#include "content/scene/FindMarker.h"
#include "content/scene/FindNodes.h"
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
// Where the tapped pull ends: near the pier, just under the water; the reel then lifts the
// catch out of the sea up to the rod.
constexpr float kPullEndDistance = 3.2f;  // metres out from the character
constexpr float kPullEndDepth = -0.3f;

// The workshop tools follow the finger at about the speed it moves over the find on a
// portrait screen: metres per reference unit of drag.
constexpr float kToolPerUnit = 0.0006f;
constexpr float kTurnPerFrame = 0.35f;  // degrees: a find turns round in about 17 s
constexpr float kStrikeSeconds = 0.4f;
// More of the mud and the crust must go than by default: a shell falls apart too soon.
constexpr float kChiselShare = 0.75f;
constexpr float kScrapeShare = 0.85f;
constexpr int kPaintRadius = 26;                 // dirt texels washed around the spray's hit
constexpr float kNozzleYawPerUnit = 0.06f;       // degrees per reference unit
constexpr float kNozzleHeightPerUnit = 0.0005f;  // metres per reference unit
// The bath: a drag of about 300 reference units dips the find in; the perfect window
// lasts about 1.3 s after about 4 s in the bath.
constexpr float kBathMoveSpeed = 0.012f;
constexpr float kBathMoveLerp = 0.25f;
constexpr float kBathProgressPerFrame = 0.0025f;
constexpr float kPerfectFrom = 0.6f;
constexpr engine::Color kBathDirtStart{0.55f, 0.5f, 0.42f, 1.0f};
constexpr engine::Color kBathDirtDone{0.95f, 0.75f, 0.12f, 1.0f};
constexpr engine::Color kPerfectGlow{0.75f, 0.55f, 0.22f, 1.0f};

// Position in a find's stage list of the stage run by controller `stageIndex`.
std::size_t ListPosition(int stageIndex) {
    for (std::size_t k = 0; k < kStages.size(); ++k) {
        if (kStages[k].index == stageIndex) return k;
    }
    return 0;
}

std::vector<engine::Ref<engine::Node>> Refs(const auto& nodes) {
    std::vector<engine::Ref<engine::Node>> refs;
    for (engine::Node* node : nodes) refs.emplace_back(*node);
    return refs;
}

struct Stages {
    game::Throwing* throwing = nullptr;
    game::Scraping* scraping = nullptr;
    game::Chiseling* chiseling = nullptr;
    game::Cleaning* cleaning = nullptr;
    game::Trading* trading = nullptr;
    game::Electrolyzing* electrolyzing = nullptr;
};

void WireThrowing(game::Throwing& throwing, const areas::PierCharacter& character,
                  const areas::MagnetArt& art, const areas::Environment& environment,
                  const areas::Interface& ui) {
    engine::Node& node = *art.magnet;
    auto& body = node.AddComponent<engine::Rigidbody>();
    body.SetMass(kMagnetMass);
    body.SetKinematic(true);
    node.AddComponent<engine::MeshCollider>(engine::MeshBuilder::Sphere(art.radius, 10, 6));
    node.AddComponent<engine::SphereCollider>(art.catchRadius).SetTrigger(true);
    auto& magnet = node.AddComponent<game::Magnet>();
    magnet.power = Vec3(kThrowPower);
    magnet.startPosition = character.magnetParent->Position();
    const Vec3 at = L::kCharacterPosition;
    magnet.midPosition = {magnet.startPosition.x, kPullEndDepth, at.z + kPullEndDistance};
    magnet.objectPullParent = *art.hanger;
    magnet.trailObject = *art.trail;
    // A caught find hangs here with its crust flakes, whose colliders have no body of
    // their own: a kinematic body of the hanger's takes them, so they never join the
    // flying magnet's shape (its middle would move out to the find and the spinning
    // magnet would swing about it, metres off its path).
    art.hanger->GetNode().AddComponent<engine::Rigidbody>().SetKinematic(true);

    throwing.magnet = magnet;
    throwing.positionLimiter = kThrowLimit;
    throwing.forceMultiplier = kThrowMultiplier;
    throwing.seaCollider = *environment.seaTrigger;
    throwing.pullSpeed = kPullSpeed;
    throwing.pullReductionSpeed = kPullReduction;
    throwing.autoPullProgress = kAutoPull;
    throwing.splashParticle = *art.splash;
    throwing.magnetParent = *character.magnetParent;
    throwing.faceObjects = Refs(character.faces);
    throwing.throwPanel = *ui.throwPanel;
    throwing.pullButtons = Refs(ui.pullButtons);
    throwing.thumbs = Refs(ui.thumbs);
    character.root->AddComponent<game::Character>();
}

void WireLine(engine::Scene& scene, const areas::PierCharacter& character,
              const areas::MagnetArt& art) {
    // The chain moves the points, the controller draws them: the chain is made first, so
    // the line shows this frame's chain (late-update hooks run in creation order).
    auto& chain = scene.CreateNode("Fishing line chain").AddComponent<game::Rope::RopeChain>();
    chain.rodTip = *character.rodTip;
    chain.magnetEnd = *art.lineEnd;
    auto& line = art.lineNode->AddComponent<game::Rope::RopeController>();
    for (engine::Transform* point : art.ropePoints) {
        chain.ropeFragments.emplace_back(*point);
        line.ropeFragments.emplace_back(*point);
    }
}

void WireChiseling(game::Chiseling& stage, const areas::ChiselArea& area,
                   const areas::Bench& bench) {
    stage.sceneParent = *area.content;
    stage.objectParent = *bench.spot;
    stage.rotationSpeed = kTurnPerFrame;
    stage.mudMask = 1u << L::kMudLayer;
    stage.hitFrequency = kStrikeSeconds;
    stage.completeThreshold = kChiselShare;
    stage.equipmentParent = *area.carrier;
    stage.equipment = *area.tool;
    stage.chiselTransform = *area.chisel;
    stage.equipmentHorizontalMovement = area.horizontal;
    stage.equipmentVerticalMovement = area.vertical;
    stage.equipmentSensitivity = kToolPerUnit;
    stage.chiselAnimator = *area.chiselAnimator;
}

void WireCleaning(game::Cleaning& stage, const areas::WashArea& area, const areas::Bench& bench) {
    stage.sceneParent = *area.content;
    stage.objectParent = *bench.spot;
    stage.rotationSpeed = kTurnPerFrame;
    stage.paintRadius = kPaintRadius;
    stage.cleanObjectMask = 1u << L::kFindLayer;
    stage.equipmentParent = *area.pivot;
    stage.equipment = *area.nozzle;
    stage.equipmentHorizontalRotation = area.yawLimit;
    stage.equipmentVerticalMovement = area.heights;
    stage.equipmentHorizontalSensitivity = kNozzleYawPerUnit;
    stage.equipmentVerticalSensitivity = kNozzleHeightPerUnit;
    stage.waterParticle = *area.water;
}

void WireElectrolyzing(game::Electrolyzing& stage, const areas::BathArea& area,
                       const areas::Bench& bench, const areas::Interface& ui) {
    stage.sceneParent = *area.content;
    stage.objectParent = *bench.spot;
    // The find rises back to the bench spot, where the scraping stage works it.
    stage.completeYPosition = 0.0f;
    stage.stateChangeYPosition = area.lowest;
    stage.moveSpeed = kBathMoveSpeed;
    stage.moveLerpSpeed = kBathMoveLerp;
    stage.bubbleParticle = *area.bubbles;
    for (engine::ParticleSystem* sparks : area.sparks)
        stage.electricParticles.emplace_back(*sparks);
    stage.electrolysePanel = *ui.bathPanel;
    stage.sideDirtRenderer = *area.sideDirt;
    stage.upDirtRenderer = *area.topDirt;
    stage.startColor = kBathDirtStart;
    stage.targetColor = kBathDirtDone;
    stage.emissionColor = kPerfectGlow;
    stage.progressSpeed = kBathProgressPerFrame;
    stage.perfectProgress = kPerfectFrom;
    stage.arrowTransform = *ui.arrow;
    stage.feedbackText = *ui.rating;
    stage.arrowStartPosition = ui.arrowStart;
    stage.arrowEndPosition = ui.arrowEnd;
    stage.greenIndicator = *ui.inLight;
    stage.redIndicator = *ui.outLight;
    area.trigger->AddComponent<game::ElectrolyseCollision>().electrolyzing = stage;
}

void WireScraping(game::Scraping& stage, const areas::ScrapeArea& area, const areas::Bench& bench) {
    stage.sceneParent = *area.content;
    stage.objectParent = *bench.spot;
    stage.equipmentParent = *area.carrier;
    stage.equipmentHorizontalMovement = area.horizontal;
    stage.equipmentVerticalMovement = area.vertical;
    stage.equipmentMovementPositions = area.start;
    stage.completeThreshold = kScrapeShare;
    stage.equipmentHorizontalSensitivity = kToolPerUnit;
    stage.equipmentVerticalSensitivity = kToolPerUnit;
    stage.spatulaCollider = *area.blade;
    area.spatula->AddComponent<game::Spatula>();
}

void WireTrading(game::Trading& stage, const areas::Shop& shop, const areas::Interface& ui) {
    stage.sceneParent = *shop.content;
    stage.objectParent = *shop.findSpot;
    for (const areas::ShopCustomer& figure : shop.customers) {
        auto& customer = figure.node->AddComponent<game::Customer>();
        customer.headObjects = Refs(figure.heads);
        customer.eyeObjects = Refs(figure.eyes);
        customer.sweaterObjects = Refs(figure.sweaters);
        stage.customers.emplace_back(customer);
    }
    auto& bubble = ui.bubble->AddComponent<game::SpeechBubble>();
    bubble.text = *ui.bubbleText;
    bubble.buttons = Refs(ui.bubbleButtons);
    const engine::Ref<game::Trading> trading = stage;
    void (game::Trading::*presses[])() = {&game::Trading::Sell, &game::Trading::Accept,
                                          &game::Trading::Sure};
    for (std::size_t i = 0; i < ui.bubbleButtons.size(); ++i) {
        ui.bubbleButtons[i]->AddComponent<engine::Button>().AddListener(trading, presses[i]);
    }
    stage.speechBubble = bubble;
    stage.tradePanel = *ui.tradePanel;
    stage.platformTransform = *shop.platform;
    stage.valueText = *ui.priceLine;
}

void WireScenery(const areas::Environment& environment, const areas::Interface& ui) {
    environment.clouds->AddComponent<game::TurnClouds>();
    environment.waterSurface->AddComponent<game::WaveCreator>();
    for (const areas::Environment::HangingRope& rope : environment.ropes) {
        auto& bridge = rope.node->AddComponent<game::RopeBridge>();
        bridge.StartPoint = *rope.start;
        bridge.EndPoint = *rope.end;
        bridge.segmentLength = rope.points;
        bridge.ropeSegLen = rope.spacing;
        bridge.lineWidth = 0.035f;
    }
    // On the label's own node, hidden: the counter writes only while shown (F3 shows it).
    auto& fps = ui.fpsText->GetNode().AddComponent<game::FpsCounter>();
    fps._fpsText = *ui.fpsText;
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
    const areas::Environment environment = areas::BuildEnvironment(scene);
    const areas::PierCharacter character = areas::BuildPierCharacter(scene);
    const areas::MagnetArt magnetArt = areas::BuildMagnet(scene, *character.magnetParent);
    const areas::Bench bench = areas::BuildWorkshopRoom(scene);
    const areas::ChiselArea chiselArea = areas::BuildChiselArea(scene, bench);
    const areas::WashArea washArea = areas::BuildWashArea(scene, bench);
    const areas::BathArea bathArea = areas::BuildBathArea(scene, bench);
    const areas::ScrapeArea scrapeArea = areas::BuildScrapeArea(scene, bench);
    const areas::Shop shop = areas::BuildShop(scene);
    const areas::Interface ui =
        areas::BuildInterface(scene, kPerfectFrom, game::Electrolyzing::kPerfectEnd);
    const areas::Celebration celebration = areas::BuildCelebration(scene, bench, shop);

    ui.input->GetNode().AddComponent<game::InputPanel>();
    scene.CreateNode("Analytics").AddComponent<game::AnalyticsManager>();

    Stages stages;
    stages.throwing = &scene.CreateNode("Throwing").AddComponent<game::Throwing>();
    stages.scraping = &scene.CreateNode("Scraping").AddComponent<game::Scraping>();
    stages.chiseling = &scene.CreateNode("Chiseling").AddComponent<game::Chiseling>();
    stages.cleaning = &scene.CreateNode("Cleaning").AddComponent<game::Cleaning>();
    stages.trading = &scene.CreateNode("Trading").AddComponent<game::Trading>();
    stages.electrolyzing = &scene.CreateNode("Electrolyzing").AddComponent<game::Electrolyzing>();
    WireThrowing(*stages.throwing, character, magnetArt, environment, ui);
    // A catch goes to the workshop's bench, carried there if its next stage does not
    // take it (the scraping stage works a find where it lies).
    stages.throwing->objectParent = *bench.spot;
    auto& carrier = scene.CreateNode("Catch carrier").AddComponent<CatchCarrier>();
    carrier.throwing = *stages.throwing;
    carrier.bench = *bench.spot;
    WireLine(scene, character, magnetArt);
    WireChiseling(*stages.chiseling, chiselArea, bench);
    WireCleaning(*stages.cleaning, washArea, bench);
    WireElectrolyzing(*stages.electrolyzing, bathArea, bench, ui);
    WireScraping(*stages.scraping, scrapeArea, bench);
    WireTrading(*stages.trading, shop, ui);
    WireScenery(environment, ui);

    // The finds, in catalogue order (the manager lists them in that order); the one play
    // opens with at a later stage is laid out as the stages before would leave it.
    const bool opensLater = start.stageIndex != 0;
    const std::size_t opened = static_cast<std::size_t>(std::max(0, start.findIndex));
    std::vector<FindNode> built;
    for (std::size_t i = 0; i < finds.size(); ++i) {
        const Vec2 spot = L::kFindSpots[i % L::kFindSpots.size()];
        const float lean = 20.0f * static_cast<float>(static_cast<int>(i % 3) - 1);
        FindPlacement placement;
        const float half = DisplayScale(finds[i]) * finds[i].outerBounds.Size().y * 0.5f;
        placement.position = {spot.x, L::kSeaLevel - L::kFindCover - half, spot.y};
        placement.eulerDegrees = {lean, 37.0f * static_cast<float>(i), 0.5f * lean};
        if (opensLater && i == opened) {
            placement.stagesDone = ListPosition(start.stageIndex);
            if (kStages[placement.stagesDone].stage == Stage::Scraping) {
                // The scraping stage works the find where it lies: on the bench spot.
                placement.parent = bench.spot;
                placement.position = Vec3(0.0f);
                placement.eulerDegrees = Vec3(0.0f);
            }
        }
        built.push_back(BuildFindNode(scene, finds[i], placement));
        if (placement.stagesDone == 0) {
            engine::Node& buoy = areas::BuildFindBuoy(scene, placement.position);
            buoy.AddComponent<FindMarker>().find = *built.back().find;
        }
    }

    auto& manager = scene.CreateNode("Manager").AddComponent<game::Manager>();
    manager.characterAnimator = *character.animator;
    manager.cameraAnimator = *character.cameraAnimator;
    manager.progresses = {*stages.throwing, *stages.scraping, *stages.chiseling,
                          *stages.cleaning, *stages.trading,  *stages.electrolyzing};
    manager.flashImage = *ui.flash;
    manager.shineEffect = *celebration.shine;
    manager.confettiEffect = *celebration.confetti;
    manager.startStageIndex = start.stageIndex;
    manager.startObjectIndex = opensLater ? start.findIndex : 0;
    manager.tutorials = Refs(ui.hints);
    manager.moneyParentTransform = *ui.moneyHolder;
    manager.moneyText = *ui.moneyText;
    // The first throw starts without a fade; a later stage fades in from white.
    ui.flash->SetAlpha(opensLater ? 1.0f : 0.0f);

    if (opensLater && opened < built.size()) {
        auto& preset = scene.CreateNode("Stage preset").AddComponent<StagePreset>();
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
