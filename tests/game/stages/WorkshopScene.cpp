/*
 * Adds mud, crust and stage controllers to an existing scene by creating nodes and wiring the
 * component references between them. The mud and crust builders hang a shell under a find and
 * record it on the find's CollectableObject, while the two stage builders make a controller, a
 * hidden content tree with its rig, and then put the controller into the manager's progresses.
 * Holders are lined up in a separate pass that reads the finds' positions when it is called, so
 * the finds have to be in place first.
 */
#include "game/stages/WorkshopScene.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/stages/Chiseling.h"
#include "game/stages/Mud.h"
#include "game/stages/MudPieces.h"
#include "game/stages/OuterScrapes.h"
#include "game/stages/Scrape.h"
#include "game/stages/Scraping.h"
#include "game/stages/Spatula.h"

namespace game::test {

float MudPieceHeight(int index) {
    return 0.4f + 0.1f * static_cast<float>(index);
}

// The shell is a child of the find, so it moves with it. Entries missing from `shown` count as
// shown: with count 3 and shown {true, false}, piece 1 is hidden and piece 2 stays visible.
Mud& AddMud(engine::Scene& scene, engine::Node& find, int count, std::vector<bool> shown) {
    engine::Node& shell = scene.CreateNode(find.Name() + " mud", &find.GetTransform());
    auto& mud = shell.AddComponent<Mud>();
    const engine::MeshPtr slab = engine::MeshBuilder::Box(engine::Vec3(0.3f, 0.05f, 0.3f));
    for (int i = 0; i < count; ++i) {
        engine::Node& piece =
            scene.CreateNode(find.Name() + " mud " + std::to_string(i), &shell.GetTransform());
        piece.SetLayer(kMudLayer);
        piece.GetTransform().SetLocalPosition(engine::Vec3(0.0f, MudPieceHeight(i), 0.0f));
        piece.AddComponent<engine::MeshCollider>(slab).SetEnabled(false);
        piece.AddComponent<engine::Rigidbody>().SetKinematic(true);
        piece.AddComponent<MudPieces>();
        if (static_cast<std::size_t>(i) < shown.size() && !shown[static_cast<std::size_t>(i)]) {
            piece.SetActive(false);
        }
    }
    // A find without a CollectableObject still gets the shell nodes, but nothing refers to them as
    // its mud.
    if (auto* object = find.GetComponent<CollectableObject>()) object->mud = mud;
    return mud;
}

Chiseling& AddChiseling(engine::Scene& scene, Manager& manager, int index) {
    auto& stage = scene.CreateNode("Chiseling").AddComponent<Chiseling>();
    engine::Node& content = scene.CreateNode("Chisel content");
    content.SetActive(false);
    stage.sceneParent = content;
    // The table is a child of the content, so hiding the content also hides whatever lies on the
    // table, unless a caller moves the table out.
    stage.objectParent = scene.CreateNode("Chisel table", &content.GetTransform()).GetTransform();

    engine::Node& rig = scene.CreateNode("Chisel rig", &content.GetTransform());
    rig.GetTransform().SetLocalPosition(engine::Vec3(0.0f, kChiselRigHeight, 0.0f));
    // Without this pitch the carrier's local y would stay world y, and the vertical range would
    // lift the tool instead of carrying it across the table.
    rig.GetTransform().SetLocalEulerAngles(engine::Vec3(90.0f, 0.0f, 0.0f));
    engine::Node& carrier = scene.CreateNode("Chisel carrier", &rig.GetTransform());
    engine::Node& tool = scene.CreateNode("Chisel tool", &carrier.GetTransform());
    tool.SetActive(false);
    engine::Node& chisel = scene.CreateNode("Chisel", &carrier.GetTransform());

    auto controller = std::make_shared<engine::AnimatorController>("Chisel");
    controller->AddState("ChiselIdleAnimation",
                         std::make_shared<engine::AnimationClip>("ChiselIdle", 1.0f, true));
    controller->AddState("ChiselHitAnimation",
                         std::make_shared<engine::AnimationClip>("ChiselHit", 0.3f, true));
    auto& animator = chisel.AddComponent<engine::Animator>();
    animator.SetController(controller);

    stage.equipmentParent = carrier.GetTransform();
    stage.equipment = tool.GetTransform();
    stage.chiselTransform = chisel.GetTransform();
    stage.chiselAnimator = animator;
    // The mask has one bit for each layer: 1u << 8 is 256, which admits kMudLayer and no other
    // layer.
    stage.mudMask = 1u << kMudLayer;
    stage.equipmentHorizontalMovement = {0.0f, 1.0f};
    stage.equipmentVerticalMovement = {0.0f, 1.0f};
    // Replaces the stage held at this index, so finds whose order names the index now come to this
    // one.
    manager.progresses[static_cast<std::size_t>(index)] = stage;
    return stage;
}

OuterScrapes& AddCrust(engine::Scene& scene, engine::Node& find, int count) {
    engine::Node& shell = scene.CreateNode(find.Name() + " crust", &find.GetTransform());
    auto& crust = shell.AddComponent<OuterScrapes>();
    for (int i = 0; i < count; ++i) {
        engine::Node& piece =
            scene.CreateNode(find.Name() + " crust " + std::to_string(i), &shell.GetTransform());
        // Four pieces stand at x 0, 0.3, 0.6 and 0.9; being 0.1 m wide, they leave gaps of 0.2 m.
        piece.GetTransform().SetLocalPosition(
            engine::Vec3(kCrustSpacing * static_cast<float>(i), kCrustHeight, 0.0f));
        piece.AddComponent<engine::BoxCollider>(engine::Vec3(0.1f));
        // Pieces are appended in creation order, so scrapes[i] belongs to the node numbered i.
        crust.scrapes.emplace_back(piece.AddComponent<Scrape>());
    }
    if (auto* object = find.GetComponent<CollectableObject>()) object->outerScrapes = crust;
    return crust;
}

Scraping& AddScraping(engine::Scene& scene, Manager& manager) {
    auto& stage = scene.CreateNode("Scraping").AddComponent<Scraping>();
    engine::Node& content = scene.CreateNode("Scrape content");
    content.SetActive(false);
    stage.sceneParent = content;

    engine::Node& rig = scene.CreateNode("Scrape rig", &content.GetTransform());
    rig.GetTransform().SetLocalPosition(engine::Vec3(0.0f, kCrustHeight, 0.0f));
    engine::Node& carrier = scene.CreateNode("Scrape carrier", &rig.GetTransform());
    // Matches equipmentMovementPositions below. For a crust at the origin, the spatula's right
    // face starts at x -0.975, clear of piece 0, whose left face is at -0.05.
    carrier.GetTransform().SetLocalPosition(engine::Vec3(-1.0f, 0.0f, 0.0f));
    engine::Node& spatula = scene.CreateNode("Spatula", &carrier.GetTransform());
    auto& trigger = spatula.AddComponent<engine::BoxCollider>(engine::Vec3(0.05f, 0.2f, 0.2f));
    trigger.SetTrigger(true);
    // The crust pieces have colliders but no body, so the spatula has to bring the Rigidbody that
    // a trigger contact needs.
    spatula.AddComponent<engine::Rigidbody>().SetKinematic(true);
    spatula.AddComponent<Spatula>();

    stage.equipmentParent = carrier.GetTransform();
    stage.spatulaCollider = trigger;
    stage.equipmentHorizontalMovement = {-1.0f, 4.0f};
    stage.equipmentVerticalMovement = {-0.5f, 0.5f};
    stage.equipmentMovementPositions = {-1.0f, 0.0f};
    // At 0.01 m per unit, crossing the whole range from x -1 to 4 takes a drag of 500 units.
    stage.equipmentHorizontalSensitivity = kScrapeSensitivity;
    stage.equipmentVerticalSensitivity = kScrapeSensitivity;
    manager.progresses[1] = stage;
    return stage;
}

void HoldersAtTheirFinds(engine::Scene& scene) {
    for (CollectableObject* find : scene.FindAll<CollectableObject>(true)) {
        // Read once before the holders move, so they all go to the same point even if moving one
        // were to carry the find along.
        const engine::Vec3 at = find->GetTransform().Position();
        for (CollectableObject::StageData& stage : find->stages) {
            // Stages without a holder are skipped.
            if (engine::Transform* holder = stage.stageParentTransform.Get()) {
                holder->SetPosition(at);
            }
        }
    }
}

}  // namespace game::test
