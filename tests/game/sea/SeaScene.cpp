/*
 * Builds a playable sea stage inside a test scene and hands its parts back to the tests. SeaSetup
 * returns a setup whose callback places the finds, then runs AddSea, then adds the trading stage.
 * AddSea makes the nodes, wires them into one Throwing and one Magnet, and stores the Throwing in
 * the manager's first progress slot. ThrowingOf reads that slot and MagnetOf goes through it, so
 * both need AddSea to have run. The scene must already hold the canvas, the character and the
 * camera.
 */
#include "game/sea/SeaScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/sea/Character.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"
#include "game/sea/rope/RopeChain.h"
#include "game/sea/rope/RopeController.h"
#include "game/trading/TradingScene.h"

namespace game::test {
namespace {

engine::AnimationClipPtr Clip(const char* name, float seconds, bool looping) {
    return std::make_shared<engine::AnimationClip>(name, seconds, looping);
}

engine::AnimatorControllerPtr CharacterController() {
    auto controller = std::make_shared<engine::AnimatorController>("Character");
    controller->AddState(Throwing::kThrowIdle, Clip(Throwing::kThrowIdle, 1.0f, true));
    auto throwClip = std::make_shared<engine::AnimationClip>(Throwing::kThrowMagnet, 0.5f, false);
    // The event sits halfway through the half-second clip and is what makes the magnet leave the
    // hand. Without it the scene check reports a fault and play does not start.
    throwClip->AddEvent(0.25f, std::string(Character::kTriggerThrowEvent));
    controller->AddState(Throwing::kThrowMagnet, throwClip);
    // Played at a normalised time every step or frame: it stands still in between.
    controller->AddState(
        {Throwing::kPullMagnet, Clip(Throwing::kPullMagnet, 1.0f, false), 0.0f, "", 0});
    controller->AddState(Throwing::kNodApproval, Clip(Throwing::kNodApproval, 1.0f, false));
    controller->AddState(Throwing::kNodDisappoint, Clip(Throwing::kNodDisappoint, 1.0f, false));
    return controller;
}

engine::AnimatorControllerPtr CameraController() {
    auto controller = std::make_shared<engine::AnimatorController>("Camera");
    controller->AddState(Throwing::kCameraZoomInIdle,
                         Clip(Throwing::kCameraZoomInIdle, 1.0f, true));
    controller->AddState(
        {Throwing::kCameraZoomIn, Clip(Throwing::kCameraZoomIn, 1.0f, false), 0.0f, "", 0});
    return controller;
}

engine::Node& Hidden(engine::Node& node) {
    node.SetActive(false);
    return node;
}

engine::Node& UiNode(engine::Scene& scene, const std::string& name, engine::Transform& parent) {
    engine::Node& node = scene.CreateNode(name, &parent);
    node.AddComponent<engine::RectTransform>();
    return node;
}

}  // namespace

void AddSea(engine::Scene& scene, Manager* manager, const SeaTuning& tuning) {
    if (manager == nullptr) return;
    engine::Node* canvas = scene.FindNode("Canvas");
    engine::Node* characterNode = scene.FindNode("Character");
    engine::Node* cameraNode = scene.FindNode("Camera");
    if (canvas == nullptr || characterNode == nullptr || cameraNode == nullptr) {
        // ADD_FAILURE only records the failure and lets execution go on. The pointers are
        // dereferenced below, so the process is ended here.
        ADD_FAILURE() << "the fixture scene lacks the canvas, the character or the camera";
        std::abort();
    }
    characterNode->AddComponent<Character>();
    characterNode->GetComponent<engine::Animator>()->SetController(CharacterController());
    cameraNode->GetComponent<engine::Animator>()->SetController(CameraController());

    engine::Node& stageNode = scene.CreateNode("Throwing");
    auto& throwing = stageNode.AddComponent<Throwing>();
    throwing.positionLimiter = tuning.positionLimiter;

    engine::Node& holder = scene.CreateNode("Magnet holder", &characterNode->GetTransform());
    holder.GetTransform().SetPosition(tuning.magnetHolder);
    throwing.magnetParent = holder.GetTransform();
    engine::Node& rodTip = scene.CreateNode("Rod tip", &characterNode->GetTransform());
    // With the default holder at (0.3, 1.5, 0.5) the rod tip is at (0.3, 1.8, 0.5), straight above
    // the place where the magnet rests.
    rodTip.GetTransform().SetPosition(tuning.magnetHolder + engine::Vec3(0.0f, 0.3f, 0.0f));

    engine::Node& magnetNode = scene.CreateNode("Magnet", &holder.GetTransform());
    auto& body = magnetNode.AddComponent<engine::Rigidbody>();
    body.SetMass(tuning.magnetMass);
    body.SetKinematic(true);
    // Two colliders of the same reach: they meet the sea in the same physics step.
    magnetNode.AddComponent<engine::MeshCollider>(engine::MeshBuilder::Sphere(0.15f, 12, 8));
    magnetNode.AddComponent<engine::SphereCollider>(0.15f).SetTrigger(true);
    auto& magnet = magnetNode.AddComponent<Magnet>();
    magnet.power = tuning.power;
    // The reel-in ends at startPosition, so this has to equal the holder's place; otherwise the
    // magnet would come home beside the rod end.
    magnet.startPosition = tuning.magnetHolder;
    magnet.midPosition = tuning.midPosition;
    engine::Node& hanger = scene.CreateNode("Hanger", &magnetNode.GetTransform());
    // One ball radius below the centre puts the hanger at the bottom of the magnet.
    hanger.GetTransform().SetLocalPosition({0.0f, -0.15f, 0.0f});
    magnet.objectPullParent = hanger.GetTransform();
    magnet.trailObject = Hidden(scene.CreateNode("Trail", &magnetNode.GetTransform()));
    engine::Node& eye = scene.CreateNode("Magnet eye", &magnetNode.GetTransform());
    eye.GetTransform().SetLocalPosition({0.0f, 0.1f, 0.0f});
    throwing.magnet = magnet;

    engine::Node& sea = scene.CreateNode("Sea");
    sea.SetTag("Sea");
    // A box 2 high centred at y -1 spans y -2 to 0; being 60 long and centred at z 20, it spans z
    // -10 to 50. The default finds at y -0.2 therefore lie just below the surface, well inside it.
    sea.GetTransform().SetPosition({0.0f, -1.0f, 20.0f});
    auto& seaCollider = sea.AddComponent<engine::BoxCollider>(engine::Vec3(60.0f, 2.0f, 60.0f));
    seaCollider.SetTrigger(true);
    throwing.seaCollider = seaCollider;

    engine::ParticleSettings splash;
    splash.main.playOnAwake = false;
    splash.main.looping = false;
    throwing.splashParticle =
        scene.CreateNode("Splash").AddComponent<engine::ParticleSystem>(splash);

    // The stage picks faces by index, so the order counts: 0 while waiting, 1 for disappointment,
    // 2 for approval.
    for (const char* face : {"Face waiting", "Face disappointed", "Face approving"}) {
        throwing.faceObjects.emplace_back(scene.CreateNode(face, &characterNode->GetTransform()));
    }
    engine::Node& panel = Hidden(UiNode(scene, "Throw panel", canvas->GetTransform()));
    throwing.throwPanel = panel;
    // Index 0 shows when a pull starts and index 1 once a tap has taken effect; hence only the
    // second starts hidden.
    throwing.pullButtons.emplace_back(UiNode(scene, "Pull button tap", panel.GetTransform()));
    throwing.pullButtons.emplace_back(
        Hidden(UiNode(scene, "Pull button tapping", panel.GetTransform())));
    throwing.thumbs.emplace_back(Hidden(UiNode(scene, "Thumb up", canvas->GetTransform())));
    throwing.thumbs.emplace_back(Hidden(UiNode(scene, "Thumb down", canvas->GetTransform())));

    // The line: the chain first, so that the line draws the chain of the same frame.
    engine::Node& chainNode = scene.CreateNode("Rope chain");
    auto& chain = chainNode.AddComponent<Rope::RopeChain>();
    chain.rodTip = rodTip.GetTransform();
    chain.magnetEnd = eye.GetTransform();
    engine::Node& lineNode = scene.CreateNode("Line");
    lineNode.AddComponent<engine::LineRenderer>().SetWidth(0.02f);
    auto& line = lineNode.AddComponent<Rope::RopeController>();
    // Both components get the same six transforms in the same order: the chain moves them and the
    // line draws through them.
    for (int i = 0; i < 6; ++i) {
        engine::Transform& point = scene.CreateNode("Rope " + std::to_string(i)).GetTransform();
        chain.ropeFragments.emplace_back(point);
        line.ropeFragments.emplace_back(point);
    }

    if (!manager->progresses.empty()) manager->progresses[0] = throwing;

    // A caught find is parented to its holder, and the holder slides onto the hanger. A gap
    // between the two would stay as an offset, so the holder is moved onto the find. This has to
    // come after the finds are placed; finds without a stage entry or a holder are skipped.
    for (CollectableObject* find : scene.FindAll<CollectableObject>(true)) {
        if (find->stages.empty()) continue;
        if (engine::Transform* findHolder = find->stages[0].stageParentTransform.Get()) {
            findHolder->SetPosition(find->GetTransform().Position());
        }
    }
}

SceneSetup SeaSetup(SeaTuning tuning) {
    SceneSetup setup;
    // The tuning is captured by value, since the callback runs after SeaSetup has returned and its
    // parameter is gone.
    setup.extra = [tuning](engine::Scene& scene, Manager* manager) {
        if (engine::Node* amphora = scene.FindNode("Amphora")) {
            amphora->GetTransform().SetPosition(tuning.amphoraPosition);
        }
        if (engine::Node* anchor = scene.FindNode("Anchor")) {
            anchor->GetTransform().SetPosition(tuning.anchorPosition);
        }
        AddSea(scene, manager, tuning);
        AddTrading(scene, manager);
    };
    return setup;
}

Throwing& ThrowingOf(GameFixture& game) {
    auto* throwing = dynamic_cast<Throwing*>(game.GetManager().progresses.at(0).Get());
    // The cast yields null when slot 0 holds another kind of stage. A reference cannot express
    // that, so the process ends.
    if (throwing == nullptr) {
        ADD_FAILURE() << "progresses[0] is not a Throwing";
        std::abort();
    }
    return *throwing;
}

Magnet& MagnetOf(GameFixture& game) {
    return *ThrowingOf(game).magnet;
}

// One factor taken from the width serves both axes, so a swipe keeps its direction. On a screen
// 768 pixels wide, say, the factor would be 0.5 and (700, 500) would become (350, 250).
engine::Vec2 Pixels(engine::Vec2 referenceUnits) {
    return referenceUnits * (static_cast<float>(GameFixture::kScreenWidth) / 1536.0f);
}

}  // namespace game::test
