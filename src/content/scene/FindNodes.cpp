/*
 * Turns a find's blueprint into a live node tree at a given point of its stage list. DisplayScale
 * picks one uniform scale, and BuildFindNode puts it on the root node, so holders, mud and crust
 * below inherit it. The mesh and the pieces are shifted by the same middle, which keeps them
 * fitting together. The number of stages done decides which layers are still built, whether the
 * catch trigger is live and which materials are faded out.
 */
#include "content/scene/FindNodes.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/scene/Layout.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PropertyId.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/stages/Mud.h"
#include "game/stages/MudPieces.h"
#include "game/stages/OuterScrapes.h"
#include "game/stages/Scrape.h"

namespace content {
namespace {

using engine::Vec3;
namespace L = content::layout;

// Kilograms of one mud lump: the chisel's break-off force then sends it away at up to
// about 3 m/s, so it is seen tumbling off before it goes.
constexpr float kMudPieceMass = 6.0f;
// The thinnest a flake's collider box gets, metres in the find's own space.
constexpr float kThinnestFlake = 0.004f;

// Compared with stagesDone: a stage is behind the find once stagesDone exceeds its position, so a
// stage at position 2 counts as done from 3 on.
constexpr std::size_t Position(Stage stage) {
    return static_cast<std::size_t>(stage);
}

// The mesh moved so that `middle` becomes its origin.
engine::MeshPtr Recentred(const engine::MeshPtr& mesh, Vec3 middle) {
    // A copy is moved, because the blueprint's own mesh would otherwise shift again with each find
    // built from it.
    auto moved = std::make_shared<engine::Mesh>(*mesh);
    for (Vec3& p : moved->positions) p -= middle;
    // The copied bounds still describe the old positions until this call, and FindSeat measures by
    // them.
    moved->ComputeBounds();
    return moved;
}

}  // namespace

float DisplayScale(const FindBlueprint& blueprint) {
    // A flat side would divide by zero below, so each side counts as at least 0.001.
    const Vec3 size = glm::max(blueprint.outerBounds.Size(), Vec3(1e-3f));
    const Vec3 fit = L::kFindDisplayBox / size;
    // The tightest axis decides, and the minimum then wins over the fit. A size of (1, 0.68, 0.25)
    // gives fits of 0.5, 1 and 2; the 0.5 is raised to 0.6, so that find ends up 0.6 wide, more
    // than the box's 0.5.
    return std::max(L::kMinimumFindScale, std::min({fit.x, fit.y, fit.z}));
}

FindNode BuildFindNode(engine::Scene& scene, const FindBlueprint& blueprint,
                       const FindPlacement& placement) {
    FindNode out;
    const Vec3 middle = blueprint.outerBounds.Center();
    out.scale = DisplayScale(blueprint);
    out.halfExtents = blueprint.outerBounds.Size() * 0.5f * out.scale;

    engine::Node& node = scene.CreateNode(blueprint.name, placement.parent);
    node.SetTag("Object");
    node.SetLayer(L::kFindLayer);
    engine::Transform& transform = node.GetTransform();
    transform.SetLocalPositionAndRotation(placement.position,
                                          engine::EulerToQuat(placement.eulerDegrees));
    transform.SetLocalScale(Vec3(out.scale));

    const engine::MeshPtr mesh = Recentred(blueprint.mesh, middle);
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(mesh);
    renderer.SetSharedMaterials(blueprint.Materials());
    // Off while the find lies in the sea (the magnet's solid body would knock against it);
    // the stages that work the find switch it on and off.
    node.AddComponent<engine::MeshCollider>(mesh).SetEnabled(false);
    // The node's scale applies to the collider too, so the edge is divided by it: at scale 0.8 the
    // local edge is 2.0, which comes out as 1.6 metres.
    auto& trigger = node.AddComponent<engine::BoxCollider>(Vec3(L::kCatchCube / out.scale));
    trigger.SetTrigger(true);
    // FindMarker reads this same switch and hides its buoy when the trigger is off.
    trigger.SetEnabled(placement.stagesDone == 0);

    auto& find = node.AddComponent<game::CollectableObject>();
    out.find = &find;
    find.value = blueprint.value;
    find.customerMessages.assign(blueprint.customerMessages.begin(),
                                 blueprint.customerMessages.end());
    for (const StageEntry& entry : blueprint.stages) {
        // Holders and stage data are pushed in the same loop, so out.holders[i] belongs to
        // find.stages[i].
        engine::Node& holder =
            scene.CreateNode(blueprint.name + " holder " + entry.name, &transform);
        out.holders.push_back(&holder.GetTransform());
        game::CollectableObject::StageData stage;
        stage.stageName = entry.name;
        stage.stageEnabled = entry.enabled;
        stage.stageParentTransform = holder.GetTransform();
        stage.stageIndex = entry.index;
        find.stages.push_back(std::move(stage));
    }

    if (!blueprint.mudPieces.empty() && placement.stagesDone <= Position(Stage::Chiseling)) {
        engine::Node& shell = scene.CreateNode(blueprint.name + " mud", &transform);
        auto& mud = shell.AddComponent<game::Mud>();
        find.mud = mud;
        for (std::size_t i = 0; i < blueprint.mudPieces.size(); ++i) {
            const PieceMesh& lump = blueprint.mudPieces[i];
            engine::Node& piece = scene.CreateNode(blueprint.name + " mud " + std::to_string(i),
                                                   &shell.GetTransform());
            piece.SetLayer(L::kMudLayer);
            // Subtracting the middle puts the lump into the re-centred space of the mesh; the
            // shell adds no offset of its own.
            piece.GetTransform().SetLocalPositionAndRotation(lump.localPosition - middle,
                                                             lump.localRotation);
            auto& look = piece.AddComponent<engine::MeshRenderer>();
            look.SetMesh(lump.mesh);
            look.SetSharedMaterial(blueprint.mudMaterial);
            piece.AddComponent<engine::MeshCollider>(lump.mesh).SetEnabled(false);
            auto& body = piece.AddComponent<engine::Rigidbody>();
            body.SetMass(kMudPieceMass);
            // While kinematic, the lump ignores forces and keeps its place on the shell; the mass
            // matters only once this is cleared.
            body.SetKinematic(true);
            piece.AddComponent<game::MudPieces>();
        }
    }

    if (!blueprint.crustPieces.empty() && placement.stagesDone <= Position(Stage::Scraping)) {
        engine::Node& shell = scene.CreateNode(blueprint.name + " crust", &transform);
        auto& crust = shell.AddComponent<game::OuterScrapes>();
        find.outerScrapes = crust;
        for (std::size_t i = 0; i < blueprint.crustPieces.size(); ++i) {
            const PieceMesh& flake = blueprint.crustPieces[i];
            engine::Node& piece = scene.CreateNode(blueprint.name + " crust " + std::to_string(i),
                                                   &shell.GetTransform());
            piece.SetLayer(L::kCrustLayer);
            piece.GetTransform().SetLocalPositionAndRotation(flake.localPosition - middle,
                                                             flake.localRotation);
            auto& look = piece.AddComponent<engine::MeshRenderer>();
            look.SetMesh(flake.mesh);
            look.SetSharedMaterial(blueprint.crustMaterial);
            const engine::Bounds& box = flake.mesh->bounds;
            // Only the thin sides grow: a flake of 0.05 by 0.001 by 0.05 gets a box 0.004 thick
            // around the same centre.
            piece.AddComponent<engine::BoxCollider>(glm::max(box.Size(), Vec3(kThinnestFlake)),
                                                    box.Center());
            crust.scrapes.emplace_back(piece.AddComponent<game::Scrape>());
        }
    }

    // The look the stages behind the find have left: washed, and out of the bath clean.
    const std::vector<engine::MaterialPtr>& materials = renderer.Materials();
    // Slot 1 holds the dirt and slot 0 the corrosion; the size checks cover blueprints with fewer
    // materials.
    if (placement.stagesDone > Position(Stage::Cleaning) && materials.size() > 1) {
        materials[1]->SetColor(engine::properties::kColor, engine::Color::Clear());
    }
    if (placement.stagesDone > Position(Stage::Electrolyzing) && !materials.empty()) {
        materials[0]->SetColor(engine::properties::kColor, engine::Color::Clear());
    }
    return out;
}

}  // namespace content
