/*
 * Lets the player chip the mud off a find by holding a touch to strike and dragging to aim.
 * Activate starts ActivateRoutine, which shows the find, fades the overlay out and only then
 * listens for touches; a touch runs TouchingRoutine, whose hits go through Clean and CheckComplete
 * until enough mud is gone and EndEquipment passes the find to the manager. Progress lives in the
 * mud's own piece list, compared with the count taken at activation. Routines are started and
 * stopped by name, so the names must match.
 */
#include "game/stages/Chiseling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "engine/animation/Animator.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/SceneCheck.h"
#include "game/input/InputPanel.h"
#include "game/stages/Mud.h"
#include "game/stages/MudPieces.h"
#include "game/util/Extensions.h"

namespace game {
namespace {

constexpr float kFlashSeconds = 0.4f;
constexpr float kCastRadius = 0.1f;      // metres
constexpr float kCastDistance = 100.0f;  // metres
constexpr float kTurnBackSeconds = 0.75f;
constexpr float kCelebrationSeconds = 0.75f;
constexpr const char* kHitState = "ChiselHitAnimation";
constexpr const char* kIdleState = "ChiselIdleAnimation";

engine::Node* Hint(const Manager* manager, int index) {
    if (manager == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= manager->tutorials.size()) {
        return nullptr;
    }
    return manager->tutorials[static_cast<std::size_t>(index)].Get();
}

void PlayState(const engine::Ref<engine::Animator>& animator, const char* state) {
    if (engine::Animator* a = animator.Get()) a->Play(state);
}

}  // namespace

void Chiseling::Activate(engine::Ref<CollectableObject> collectableObject) {
    currentObject = collectableObject;
    StartRoutine("ActivateRoutine", ActivateRoutine());
}

engine::Routine Chiseling::ActivateRoutine() {
    ending_ = false;
    Manager* manager = Manager::Instance(GetEngine());
    if (engine::Node* hint = Hint(manager, kHint)) Extensions::Show(*hint);
    GetEngine().Haptics().Medium();
    // The content stays hidden while the find is placed and its colliders change, and is shown
    // when all is ready.
    if (engine::Node* content = sceneParent.Get()) Extensions::Hide(*content);

    totalMudPieceCount_ = 0;
    if (CollectableObject* find = currentObject.Get()) {
        PresentFind(*find);
        // SphereCast yields one hit, so the find's own collider could take a strike meant for the
        // mud if its layer were in mudMask.
        if (engine::MeshCollider* own = find->meshCollider.Get()) own->SetEnabled(false);
        if (Mud* mud = find->mud.Get()) {
            mud->OpenColliders();
            // Taken once, as the whole that Completed measures against; Clean shortens the list
            // but leaves this count alone.
            totalMudPieceCount_ = static_cast<int>(mud->mudPieces.size());
        }
    }

    if (engine::Node* content = sceneParent.Get()) Extensions::Show(*content);
    if (engine::Transform* tool = equipment.Get()) Extensions::Show(*tool);
    equipmentMovementPositions = {equipmentHorizontalMovement.x, equipmentVerticalMovement.x};
    if (engine::Transform* carrier = equipmentParent.Get()) {
        carrier->SetLocalPosition(
            engine::Vec3(equipmentMovementPositions.x, equipmentMovementPositions.y, 0.0f));
    }
    // Started before the fade, so the find is already turning when the overlay clears.
    StartRoutine("RotateObjectRoutine", RotateObjectRoutine());

    if (manager != nullptr && manager->flashImage) {
        co_await engine::tweens::Fade(*manager->flashImage, 0.0f, kFlashSeconds)
            .SetEase(engine::Ease::InOutSine);
    }

    GetEngine().Haptics().Medium();
    if (totalMudPieceCount_ == 0) {
        // No strike could ever complete the stage; hand the find on rather than lock.
        const CollectableObject* find = currentObject.Get();
        GetEngine().Log().Error("Chiseling '" + GetNode().Name() + "': find '" +
                                (find != nullptr ? find->GetNode().Name() : std::string("none")) +
                                "' has no mud piece to break off; the stage ends at once");
        // Set by hand because CheckComplete cannot start this ending: with a count of 0, Completed
        // stays false.
        ending_ = true;
        StartRoutine("EndEquipment", EndEquipment());
        co_return;
    }
    // Listening starts after the fade, so a touch made while the overlay is still clearing starts
    // no strike.
    Subscribe();
}

engine::Routine Chiseling::RotateObjectRoutine() {
    rotation = 0.0f;
    for (;;) {
        // Advances per frame, not per second: a rotationSpeed of 0.5 reaches 30 after 60 frames at
        // any frame rate. The loop has no end of its own; EndEquipment stops it by name.
        rotation += rotationSpeed;
        if (engine::Transform* stand = objectParent.Get()) {
            stand->SetLocalEulerAngles(engine::Vec3(0.0f, rotation, 0.0f));
        }
        co_await engine::WaitFrame{};
    }
}

void Chiseling::Touched(engine::Vec2 /*position*/) {
    StartRoutine("TouchingRoutine", TouchingRoutine());
}

void Chiseling::Dragged(engine::Vec2 position) {
    if (engine::Node* hint = Hint(Manager::Instance(GetEngine()), kHint)) Extensions::Hide(*hint);
    // The argument is added to the last position as an offset, scaled by equipmentSensitivity.
    // Because the clamped result is what gets stored, a drag beyond the edge is not saved up, and
    // the tool turns back as soon as the drag does.
    const engine::Vec3 moved = Extensions::ClampXY(
        engine::Vec3(equipmentMovementPositions.x + equipmentSensitivity * position.x,
                     equipmentMovementPositions.y + equipmentSensitivity * position.y, 0.0f),
        equipmentHorizontalMovement, equipmentVerticalMovement);
    equipmentMovementPositions = {moved.x, moved.y};
    if (engine::Transform* carrier = equipmentParent.Get()) {
        carrier->SetLocalPosition(engine::Vec3(moved.x, moved.y, 0.0f));
    }
}

void Chiseling::Untouched(engine::Vec2 /*position*/) {
    PlayState(chiselAnimator, kIdleState);
    // Stopping the routine by name also cuts short its wait, so no further strike follows the
    // release.
    StopRoutine("TouchingRoutine");
}

engine::Routine Chiseling::TouchingRoutine() {
    PlayState(chiselAnimator, kHitState);
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(GetEngine());
    for (;;) {
        const engine::Transform* tool = equipment.Get();
        const engine::Transform* carrier = equipmentParent.Get();
        if (tool != nullptr && carrier != nullptr) {
            if (const std::optional<engine::RaycastHit> hit = physics.SphereCast(
                    tool->Position(), kCastRadius, carrier->Forward(), kCastDistance, mudMask)) {
                // A strike that meets something rings; one that meets nothing swings
                // through the air without a sound (and without a pulse).
                GetEngine().Sound().Play(engine::SoundCue::ChiselStrike);
                Clean(*hit);
                // Comes after Clean, because completion is read from the list that Clean has just
                // shortened.
                CheckComplete();
                GetEngine().Haptics().Medium();
            }
        }
        // hitFrequency is a pause in seconds, not a rate: 0.25 gives up to four strikes a second.
        // The first strike comes before the first pause, so a short tap can strike too.
        co_await engine::WaitSeconds{hitFrequency};
    }
}

void Chiseling::Clean(const engine::RaycastHit& hit) {
    if (engine::Transform* chisel = chiselTransform.Get()) {
        const engine::Transform* carrier = equipmentParent.Get();
        // The reach is measured from the carrier, while the cast started at the tool. The chisel
        // moves for any hit, including one that breaks nothing off.
        const float reach =
            carrier != nullptr ? glm::distance(hit.point, carrier->Position()) : 0.0f;
        chisel->SetLocalPosition(engine::Vec3(0.0f, 0.0f, reach));
    }

    const engine::Collider* struck = hit.collider.Get();
    MudPieces* piece = struck != nullptr ? struck->GetNode().GetComponent<MudPieces>() : nullptr;
    const CollectableObject* find = currentObject.Get();
    Mud* mud = find != nullptr ? find->mud.Get() : nullptr;
    if (piece == nullptr || mud == nullptr) return;
    // Only this find's attached pieces break off; anything else the cast meets stays.
    const auto listed =
        std::find_if(mud->mudPieces.begin(), mud->mudPieces.end(),
                     [piece](const engine::Ref<MudPieces>& p) { return p == piece; });
    // A piece that has broken off is no longer listed, so striking it again neither explodes it
    // twice nor counts twice.
    if (listed == mud->mudPieces.end()) return;
    piece->Explode();
    GetEngine().Sound().Play(engine::SoundCue::MudBreak);
    mud->mudPieces.erase(listed);
}

void Chiseling::CleanAll() {
    const CollectableObject* find = currentObject.Get();
    Mud* mud = find != nullptr ? find->mud.Get() : nullptr;
    if (mud == nullptr) return;
    bool broke = false;
    for (const engine::Ref<MudPieces>& piece : mud->mudPieces) {
        MudPieces* p = piece.Get();
        if (p == nullptr || p->Exploded()) continue;
        p->Explode();
        broke = true;
    }
    mud->mudPieces.clear();
    // The rest falls off as one burst: one sound for all of it.
    if (broke) GetEngine().Sound().Play(engine::SoundCue::MudBreak);
}

bool Chiseling::Completed() const {
    // Covers a stage without mud and also keeps the share below from being divided by zero.
    if (totalMudPieceCount_ <= 0) return false;
    const CollectableObject* find = currentObject.Get();
    const Mud* mud = find != nullptr ? find->mud.Get() : nullptr;
    // If the find or its mud has gone, nothing counts as left and the removed share is 1, so the
    // next hit can still end the stage.
    const float left = mud != nullptr ? static_cast<float>(mud->mudPieces.size()) : 0.0f;
    const float removed = 1.0f - left / static_cast<float>(totalMudPieceCount_);
    // Strictly more than the threshold: with 8 pieces and a threshold of 0.75, 2 left give exactly
    // 0.75 and the stage goes on; 1 left gives 0.875 and it ends.
    return removed > completeThreshold;
}

void Chiseling::CheckComplete() {
    // ending_ is set before the routine starts, so a further strike cannot start a second ending.
    if (ending_ || !Completed()) return;
    ending_ = true;
    StartRoutine("EndEquipment", EndEquipment());
}

engine::Routine Chiseling::EndEquipment() {
    // The turning must stop before the stand is tweened back, or it would write its own angle over
    // the tween every frame.
    StopRoutine("RotateObjectRoutine");
    StopRoutine("TouchingRoutine");
    // With the listeners gone no new touch can restart the strikes. It also means Untouched is not
    // called for a finger still down, hence the idle state played below.
    Unsubscribe();
    Manager* manager = Manager::Instance(GetEngine());
    if (engine::Node* hint = Hint(manager, kHint)) Extensions::Hide(*hint);
    if (engine::Transform* tool = equipment.Get()) Extensions::Hide(*tool);
    CleanAll();
    PlayState(chiselAnimator, kIdleState);
    if (engine::Transform* stand = objectParent.Get()) {
        co_await engine::tweens::Rotate(*stand, engine::Vec3(0.0f), kTurnBackSeconds)
            .SetEase(engine::Ease::InOutSine);
    }

    if (manager != nullptr) manager->PlayCelebration();
    GetEngine().Haptics().Medium();
    co_await engine::WaitSeconds{kCelebrationSeconds};

    manager = Manager::Instance(GetEngine());
    if (manager != nullptr && manager->flashImage) {
        co_await engine::tweens::Fade(*manager->flashImage, 1.0f, kFlashSeconds)
            .SetEase(engine::Ease::InOutSine);
    }

    // Hidden after the flash has faded in, so the content disappears behind the overlay.
    if (engine::Node* content = sceneParent.Get()) Extensions::Hide(*content);
    ending_ = false;
    if (Manager* current = Manager::Instance(GetEngine())) current->NextScene(currentObject);
}

void Chiseling::Subscribe() {
    InputPanel* panel = InputPanel::Instance(GetEngine());
    if (panel == nullptr) return;
    panel->onTouchStart.AddListener(*this, &Chiseling::Touched);
    panel->onDrag.AddListener(*this, &Chiseling::Dragged);
    panel->onTouchEnd.AddListener(*this, &Chiseling::Untouched);
}

void Chiseling::Unsubscribe() {
    InputPanel* panel = InputPanel::Instance(GetEngine());
    if (panel == nullptr) return;
    panel->onTouchStart.RemoveListener(*this, &Chiseling::Touched);
    panel->onDrag.RemoveListener(*this, &Chiseling::Dragged);
    panel->onTouchEnd.RemoveListener(*this, &Chiseling::Untouched);
}

// --- Scene check -----------------------------------------------------------------------

void Chiseling::CheckScene(const Manager& manager, std::vector<std::string>& faults) const {
    const std::string self = "Chiseling '" + GetNode().Name() + "': ";
    const auto require = [&](bool set, const char* field) {
        if (!set) faults.push_back(self + field + " is not set");
    };
    require(static_cast<bool>(sceneParent), "sceneParent");
    require(static_cast<bool>(objectParent), "objectParent");
    require(static_cast<bool>(equipmentParent), "equipmentParent");
    require(static_cast<bool>(equipment), "equipment");
    require(static_cast<bool>(chiselTransform), "chiselTransform");
    require(static_cast<bool>(chiselAnimator), "chiselAnimator");
    if (Hint(&manager, kHint) == nullptr) {
        faults.push_back(self + "Manager.tutorials[2] (the chisel hint) is not set; " +
                         std::to_string(manager.tutorials.size()) + " hints are listed");
    }
    if (mudMask == 0) {
        faults.push_back(self + "mudMask holds no layer, so no strike can meet the mud");
    }
    // The removed share is at most 1 and must exceed the threshold, so a threshold of exactly 1 is
    // already out of reach; the negated test catches NaN too.
    if (!(completeThreshold < 1.0f)) {
        faults.push_back(self + "completeThreshold is " + std::to_string(completeThreshold) +
                         "; more than that share of the mud can never be removed");
    }

    for (const engine::Ref<CollectableObject>& ref : manager.objects) {
        const CollectableObject* find = ref.Get();
        // A find with no entry run by this stage is passed over, so it may lack mud without a
        // fault.
        if (find == nullptr || EntriesRunBy(manager, *find, *this).empty()) continue;
        const std::string name = self + "find '" + find->GetNode().Name() + "' ";
        const Mud* mud = find->mud.Get();
        if (mud == nullptr) {
            faults.push_back(name + "reaches this stage but its mud is not set");
            continue;
        }
        if (mud->mudPieces.empty()) {
            faults.push_back(name + "reaches this stage but its mud '" + mud->GetNode().Name() +
                             "' lists no piece (hidden pieces are not listed)");
            continue;
        }
        for (const engine::Ref<MudPieces>& pieceRef : mud->mudPieces) {
            const MudPieces* piece = pieceRef.Get();
            if (piece == nullptr) continue;
            const engine::Node& node = piece->GetNode();
            const std::string pieceName = name + "mud piece '" + node.Name() + "' ";
            if (node.GetComponent<engine::MeshCollider>() == nullptr) {
                faults.push_back(pieceName + "has no MeshCollider");
            }
            if (node.GetComponent<engine::Rigidbody>() == nullptr) {
                faults.push_back(pieceName + "has no Rigidbody");
            }
            // A piece on layer 3 needs the mask bit worth 8. An empty mask was reported once above
            // and is not repeated for each piece.
            if (mudMask != 0 && (mudMask & (1u << static_cast<unsigned>(node.Layer()))) == 0) {
                faults.push_back(pieceName + "is on layer " + std::to_string(node.Layer()) +
                                 ", which mudMask leaves out");
            }
        }
    }
}

}  // namespace game
