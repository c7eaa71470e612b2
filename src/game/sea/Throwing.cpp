/*
 * Runs one throw from aiming to the reaction, with phase_ deciding which outside calls count.
 * Activate readies the magnet and listens for a swipe; ThrowEnded turns the swipe into
 * throwPosition and starts the animation whose event reaches MagnetThrow. The sea contact starts
 * CameraChangeRoutine, which leads through PullMagnet to PullRoutine, where taps raise
 * currentPullSpeed and that speed carries progress from 0 to 1. EndEquipment then reels the magnet
 * in, shows the reaction and hands the caught find, or an empty reference, to Manager::NextScene.
 */
#include "game/sea/Throwing.h"

#include <cstddef>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Math.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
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
#include "game/sea/Character.h"
#include "game/sea/Magnet.h"
#include "game/trading/Trading.h"
#include "game/util/Extensions.h"

namespace game {
namespace {

constexpr float kMinimumUpwardThrow = 800.0f;  // throw units: a tap still throws this far
constexpr float kSplashHeight = 0.05f;         // metres: the splash sits on the water
constexpr float kPullDelaySeconds = 0.2f;      // from the sea contact to the pull
constexpr float kPullCrossFade = 0.1f;         // of the current state's length
constexpr float kProgressPerSpeed = 0.01f;     // pull progress per physics step at speed 1
constexpr float kPullAnimationShare = 0.75f;   // of "PullMagnet" played by the tapped pull
constexpr float kHangSeconds = 0.25f;          // a caught find moves to the hanger
constexpr float kThumbSeconds = 0.5f;
constexpr float kReactionSeconds = 1.0f;
constexpr float kFlashSeconds = 0.4f;
// The reel clicks once for every tenth of the line pulled in: at the capped pull speed
// (0.01 of progress per physics step) that is five clicks a second.
constexpr int kReelClicksPerPull = 10;

// The face indices give the order in which the scene has to fill faceObjects; the two hint indices
// do the same for Manager.tutorials.
constexpr std::size_t kFaceCount = 3;
constexpr std::size_t kWaitingFace = 0;
constexpr std::size_t kDisappointedFace = 1;
constexpr std::size_t kApprovingFace = 2;
constexpr std::size_t kThrowHint = 0;
constexpr std::size_t kPullHint = 1;
constexpr std::size_t kTradingIndex = 4;

// The lower bound is tested first: below it gives it, else above the upper gives that.
float ClampLowerFirst(float value, float lower, float upper) {
    // The order matters only when lower exceeds upper: with 800 and 500, a value of 600 gives 800
    // and a value of 900 gives 500.
    if (value < lower) return lower;
    if (value > upper) return upper;
    return value;
}

engine::Node* At(const std::vector<engine::Ref<engine::Node>>& nodes, std::size_t index) {
    // An index past the end reads like an unset entry, so ShowAt and HideAt do nothing on a list
    // that is too short.
    return index < nodes.size() ? nodes[index].Get() : nullptr;
}

void ShowAt(const std::vector<engine::Ref<engine::Node>>& nodes, std::size_t index) {
    if (engine::Node* node = At(nodes, index)) Extensions::Show(*node);
}

void HideAt(const std::vector<engine::Ref<engine::Node>>& nodes, std::size_t index) {
    if (engine::Node* node = At(nodes, index)) Extensions::Hide(*node);
}

void Play(const engine::Ref<engine::Animator>& animator, const char* state, float normalizedTime) {
    // PullRoutine and the reel-in call this on every pass with a fresh normalizedTime, so their
    // progress sets the pose.
    if (engine::Animator* a = animator.Get()) a->Play(state, normalizedTime);
}

void RequiredNodes(const std::vector<engine::Ref<engine::Node>>& nodes, std::size_t count,
                   const std::string& what, std::vector<std::string>& faults) {
    // A short list gives one fault for its length, and the loop below still checks the entries it
    // does have. Entries from count onward are not looked at.
    if (nodes.size() < count) {
        faults.push_back(what + " holds " + std::to_string(nodes.size()) + " entries; " +
                         std::to_string(count) + " are needed");
    }
    for (std::size_t i = 0; i < nodes.size() && i < count; ++i) {
        RequireSet(nodes[i], what + "[" + std::to_string(i) + "]", faults);
    }
}

// Whether the animator's "ThrowMagnet" clip carries the release event.
bool HasReleaseEvent(const engine::Animator& animator) {
    const engine::AnimatorControllerPtr& controller = animator.Controller();
    if (!controller) return false;
    const int state = controller->FindState(Throwing::kThrowMagnet);
    // A negative index means there is no such state; it has to be caught before the cast below,
    // which would turn it into a huge index.
    if (state < 0) return false;
    const engine::AnimationClipPtr& clip =
        controller->States()[static_cast<std::size_t>(state)].clip;
    if (!clip) return false;
    for (const engine::AnimationEvent& event : clip->Events()) {
        if (event.name == Character::kTriggerThrowEvent) return true;
    }
    return false;
}

}  // namespace

Manager* Throwing::GetManager() const {
    return Manager::Instance(GetEngine());
}

void Throwing::AddAimingListeners() {
    InputPanel* panel = InputPanel::Instance(GetEngine());
    if (panel == nullptr) return;
    // Removed first, so an activation that finds them still there does not add twice.
    RemoveAimingListeners();
    panel->onTouchStart.AddListener(*this, &Throwing::ThrowStarted);
    panel->onTouchEnd.AddListener(*this, &Throwing::ThrowEnded);
}

void Throwing::RemoveAimingListeners() {
    InputPanel* panel = InputPanel::Instance(GetEngine());
    if (panel == nullptr) return;
    panel->onTouchStart.RemoveListener(*this, &Throwing::ThrowStarted);
    panel->onTouchEnd.RemoveListener(*this, &Throwing::ThrowEnded);
}

void Throwing::Activate(engine::Ref<CollectableObject> /*collectableObject*/) {
    Manager* manager = GetManager();
    phase_ = Phase::Aiming;
    pressedSinceActivation_ = false;

    ShowAt(faceObjects, kWaitingFace);
    HideAt(faceObjects, kDisappointedFace);
    HideAt(faceObjects, kApprovingFace);
    if (manager != nullptr) ShowAt(manager->tutorials, kThrowHint);
    // MagnetTouchedWater switched this off during the previous throw; left off, the next throw
    // would get no sea contact and the pull would not start.
    if (engine::Collider* sea = seaCollider.Get()) sea->SetEnabled(true);
    if (Magnet* thrown = magnet.Get()) {
        engine::Transform& transform = thrown->GetTransform();
        // Throw left the magnet at the scene root. The local position is zeroed after the
        // re-parenting, so that it counts from magnetParent.
        transform.SetParent(magnetParent.Get());
        transform.SetLocalPosition(engine::Vec3(0.0f));
        if (auto* mesh = thrown->GetNode().GetComponent<engine::MeshCollider>()) {
            mesh->SetEnabled(true);
        }
    }
    if (manager != nullptr) {
        if (engine::Animator* character = manager->characterAnimator.Get())
            character->Play(kThrowIdle);
        if (engine::Animator* camera = manager->cameraAnimator.Get())
            camera->Play(kCameraZoomInIdle);
    }
    AddAimingListeners();
}

void Throwing::ThrowStarted(engine::Vec2 position) {
    if (phase_ != Phase::Aiming) return;
    // A further press while still aiming replaces the start point, so the swipe is measured from
    // the latest press.
    lastPosition = position;
    pressedSinceActivation_ = true;
}

void Throwing::ThrowEnded(engine::Vec2 position) {
    // A release of a finger that went down before this activation is not a throw.
    if (phase_ != Phase::Aiming || !pressedSinceActivation_) return;
    Manager* manager = GetManager();
    if (manager != nullptr) HideAt(manager->tutorials, kThrowHint);
    // One throw per activation: with both listeners gone, touches do nothing here until PullMagnet
    // registers Pull.
    RemoveAimingListeners();

    const engine::Vec2 swipe = position - lastPosition;
    // Sideways the swipe counts both ways, upward it gives at least the minimum. With a
    // forceMultiplier of 2 and a positionLimiter of 1500 on both axes, a swipe of (-100, 50)
    // becomes (-200, 100) and is clamped to (-200, 800); a downward swipe also ends at 800.
    throwPosition.x =
        ClampLowerFirst(swipe.x * forceMultiplier.x, -positionLimiter.x, positionLimiter.x);
    throwPosition.y =
        ClampLowerFirst(swipe.y * forceMultiplier.y, kMinimumUpwardThrow, positionLimiter.y);
    // throwPosition must be final by now: the launch comes later, when the animation's event calls
    // MagnetThrow, which reads it.
    phase_ = Phase::Releasing;
    if (manager != nullptr) {
        if (engine::Animator* character = manager->characterAnimator.Get()) {
            character->Play(kThrowMagnet);
        }
    }
}

void Throwing::Pull(engine::Vec2 /*position*/) {
    // Taps add up to a speed of at most 1, while PullRoutine takes a little off on each pass. With
    // pullSpeed 0.4, three taps between two passes bring a resting line to 0.4, 0.8 and then 1.
    currentPullSpeed = engine::Clamp(currentPullSpeed + pullSpeed, 0.0f, 1.0f);
}

void Throwing::MagnetThrow() {
    // Once per release: the event of an animation that plays again launches nothing.
    if (phase_ != Phase::Releasing) return;
    // The phase changes before the launch, so a contact reported from then on already passes the
    // phase tests in MagnetTouchedWater and MagnetCaughtObject.
    phase_ = Phase::Flying;
    if (Magnet* thrown = magnet.Get()) thrown->Throw(throwPosition);
}

void Throwing::MagnetTouchedWater(engine::Vec3 position) {
    // Only the first sea contact of a flight counts; a second one would start another
    // CameraChangeRoutine.
    if (phase_ != Phase::Flying) return;
    phase_ = Phase::InWater;
    // Stays off until the next Activate, so the way back through the water brings no new sea
    // contact.
    if (engine::Collider* sea = seaCollider.Get()) sea->SetEnabled(false);
    Splash(position);
    GetEngine().Sound().Play(engine::SoundCue::Splash);
    if (Magnet* thrown = magnet.Get()) {
        if (engine::Node* trail = thrown->trailObject.Get()) Extensions::Hide(*trail);
    }
    Extensions::BuzzHeavy(*this);
    StartRoutine("CameraChangeRoutine", CameraChangeRoutine());
}

void Throwing::MagnetCaughtObject(CollectableObject& find) {
    // A find can be caught from the launch until EndEquipment sets Idle, so also while the magnet
    // is being pulled in.
    if (phase_ == Phase::Idle || phase_ == Phase::Aiming || phase_ == Phase::Releasing) return;
    Magnet* thrown = magnet.Get();
    // The first find wins: while the magnet holds one, further contacts change nothing.
    if (thrown == nullptr || thrown->currentObject) return;

    thrown->currentObject = find;
    if (engine::BoxCollider* box = find.boxCollider.Get()) box->SetEnabled(false);
    // Under the magnet's body the find's solid collider would join the magnet's shape.
    if (engine::MeshCollider* mesh = find.meshCollider.Get()) mesh->SetEnabled(false);

    engine::Transform* hanger = thrown->objectPullParent.Get();
    engine::Transform* holder = find.CurrentParent().Get();
    // The transform that travels to the hanger is the holder with the find beneath it, or the find
    // itself when it has no holder.
    engine::Transform& moved = holder != nullptr ? *holder : find.GetTransform();
    if (holder != nullptr) {
        // The holder goes to the scene root before the find is put under it, so it cannot still be
        // a descendant of the find at that moment.
        holder->SetParent(nullptr);
        find.GetTransform().SetParent(holder);
    }
    moved.SetParent(hanger);
    // Both tweens run in the hanger's space, which is why the parent is set first: the find closes
    // in on the hanger even while the magnet moves.
    engine::tweens::LocalMove(moved, engine::Vec3(0.0f), kHangSeconds)
        .SetEase(engine::Ease::InQuart);
    engine::tweens::LocalRotateQuaternion(moved, engine::kIdentityQuat, kHangSeconds)
        .SetEase(engine::Ease::InQuart);
    Extensions::BuzzHeavy(*this);
    GetEngine().Sound().Play(engine::SoundCue::Catch);
}

void Throwing::Splash(engine::Vec3 position) {
    engine::ParticleSystem* splash = splashParticle.Get();
    if (splash == nullptr) return;
    // Only x and z follow the magnet: a contact at (2, -0.3, 7) splashes at (2, 0.05, 7).
    splash->GetTransform().SetPosition({position.x, kSplashHeight, position.z});
    splash->Play();
}

engine::Routine Throwing::CameraChangeRoutine() {
    // The phase stays InWater during this wait, so taps do not pull yet, but a find can already be
    // caught.
    co_await engine::WaitSeconds{kPullDelaySeconds};
    if (Manager* manager = GetManager()) {
        if (engine::Animator* character = manager->characterAnimator.Get()) {
            character->CrossFade(kPullMagnet, kPullCrossFade);
        }
    }
    Extensions::BuzzMedium(*this);
    PullMagnet();
}

void Throwing::PullMagnet() {
    phase_ = Phase::Pulling;
    Manager* manager = GetManager();
    if (engine::Node* panel = throwPanel.Get()) Extensions::Show(*panel);
    // Button 0 stands until the first tap takes effect; PullRoutine then swaps it for button 1.
    ShowAt(pullButtons, 0);
    HideAt(pullButtons, 1);
    if (manager != nullptr) ShowAt(manager->tutorials, kPullHint);
    Extensions::BuzzMedium(*this);
    // The position is read here and not at the sea contact: the body stayed dynamic through the
    // delay, so the path has to begin where the magnet is now, or it would jump back.
    if (Magnet* thrown = magnet.Get()) thrown->PrepareForPull(thrown->GetTransform().Position());
    if (InputPanel* input = InputPanel::Instance(GetEngine())) {
        // Removed before it is added, so that Pull is registered once; a second registration would
        // add pullSpeed twice per tap.
        input->onTouchStart.RemoveListener(*this, &Throwing::Pull);
        input->onTouchStart.AddListener(*this, &Throwing::Pull);
    }
    StartRoutine("PullRoutine", PullRoutine());
}

engine::Routine Throwing::PullRoutine() {
    // Values from the previous throw must not carry over: with progress still at 1, the first pass
    // would end the pull at once.
    currentPullSpeed = 0.0f;
    progress = 0.0f;
    reelClicks_ = 0;
    for (;;) {
        // The swap goes one way: when the speed falls back to 0, button 1 stays.
        if (currentPullSpeed > 0.0f) {
            HideAt(pullButtons, 0);
            ShowAt(pullButtons, 1);
        }
        // At speed 0.5 a pass takes progress from 0.4 to 0.405, and at full speed the whole pull
        // needs about 100 passes. The clamp makes the last value exactly 1, which the equality
        // test at the end of the pass relies on.
        progress = engine::Clamp(progress + currentPullSpeed * kProgressPerSpeed, 0.0f, 1.0f);
        // The cast drops the fraction and so counts finished tenths: 0.29 gives 2 and 0.31 gives
        // 3. reelClicks_ remembers the last one, so each tenth clicks once.
        if (const int notch = static_cast<int>(progress * kReelClicksPerPull);
            notch > reelClicks_) {
            reelClicks_ = notch;
            GetEngine().Sound().Play(engine::SoundCue::ReelClick);
        }
        // pullReductionSpeed is in hundredths per pass: a value of 2 takes off 0.02, so a speed of
        // 0.5 runs out after about 25 passes without a tap. The reduction follows the move, so a
        // tap gets one pass at its full speed.
        currentPullSpeed =
            engine::Clamp(currentPullSpeed - pullReductionSpeed / 100.0f, 0.0f, 1.0f);
        if (Magnet* thrown = magnet.Get()) thrown->PullMagnet(progress);
        if (Manager* manager = GetManager()) {
            // The pose follows the line: progress 0.4 shows the clip at 0.3, and progress 1 shows
            // it at 0.75, where EndEquipment carries on.
            Play(manager->characterAnimator, kPullMagnet, progress * kPullAnimationShare);
        }
        // EndEquipment's first step stops this routine; it is not resumed after the wait.
        if (progress == 1.0f) StartRoutine("EndEquipment", EndEquipment());
        // One pass per physics step keeps the pull speed independent of the frame rate.
        co_await engine::WaitPhysicsStep{};
    }
}

bool Throwing::Approves(const CollectableObject* caught) const {
    if (caught == nullptr) return false;
    const Manager* manager = GetManager();
    if (manager == nullptr) return false;
    const CollectableObject* target = nullptr;
    // When this entry is absent, or is not a Trading, target stays null and whatever was caught is
    // approved.
    if (kTradingIndex < manager->progresses.size()) {
        if (const auto* trading =
                dynamic_cast<const Trading*>(manager->progresses[kTradingIndex].Get())) {
            target = trading->targetObject.Get();
        }
    }
    // One of the three is enough. With a minimumHappyValue of 50, a find worth 20 is approved only
    // if it is the target or no target is set.
    return caught->value >= manager->minimumHappyValue || target == nullptr || caught == target;
}

engine::Routine Throwing::EndEquipment() {
    phase_ = Phase::ReelingIn;
    Manager* manager = GetManager();
    if (manager != nullptr) HideAt(manager->tutorials, kPullHint);
    if (InputPanel* input = InputPanel::Instance(GetEngine())) {
        // Pull goes first, so that taps during the reel-in no longer change currentPullSpeed.
        input->onTouchStart.RemoveListener(*this, &Throwing::Pull);
        input->onTouchEnd.RemoveListener(*this, &Throwing::ThrowEnded);
    }
    // Progress stays at 1, so a PullRoutine left running would set the magnet back to midPosition
    // and start EndEquipment again on each physics step.
    StopRoutine("PullRoutine");
    float pullProgress = 0.0f;
    if (engine::Node* panel = throwPanel.Get()) Extensions::Hide(*panel);

    // The passes count frames, not seconds: an autoPullProgress of 0.25 gives passes at 0, 0.25,
    // 0.5, 0.75 and 1, five frames in all.
    while (pullProgress <= 1.0f) {
        if (Magnet* thrown = magnet.Get()) thrown->AutoPullMagnet(pullProgress);
        // Looked up again after each wait, because a raw pointer kept across a suspension could
        // outlive the manager.
        manager = GetManager();
        if (manager != nullptr) {
            // Plays the last quarter of the clip from where PullRoutine left it: pullProgress 0.4
            // gives 0.75 + 0.4 × 0.25 = 0.85.
            Play(manager->characterAnimator, kPullMagnet,
                 kPullAnimationShare + pullProgress * (1.0f - kPullAnimationShare));
            Play(manager->cameraAnimator, kCameraZoomIn, pullProgress);
        }
        pullProgress += autoPullProgress;
        co_await engine::WaitFrame{};
    }

    phase_ = Phase::Reacting;
    manager = GetManager();
    HideAt(faceObjects, kWaitingFace);
    const Magnet* thrown = magnet.Get();
    // A missing magnet and an empty one both pass null, which Approves turns down, so the
    // character is disappointed.
    const bool approval = Approves(thrown != nullptr ? thrown->currentObject.Get() : nullptr);
    ShowAt(faceObjects, approval ? kApprovingFace : kDisappointedFace);
    // Held as a Ref and not as a pointer, since the icon is used again after the waits below and
    // may be destroyed by then.
    const engine::Ref<engine::Node> thumb = At(thumbs, approval ? 0 : 1);
    if (manager != nullptr) {
        // Progress is 1 when the pull ends, so the nod starts at 0.75 of its clip.
        Play(manager->characterAnimator, approval ? kNodApproval : kNodDisappoint,
             progress * kPullAnimationShare);
    }
    if (engine::Node* icon = thumb.Get()) {
        // Scaled to zero before it is shown, so the icon grows from nothing and does not appear at
        // its old size first.
        icon->GetTransform().SetLocalScale(engine::Vec3(0.0f));
        engine::tweens::Scale(icon->GetTransform(), 1.0f, kThumbSeconds)
            .SetEase(engine::Ease::OutBack);
        Extensions::Show(*icon);
    }
    co_await engine::WaitSeconds{kReactionSeconds};

    manager = GetManager();
    if (manager != nullptr && manager->flashImage) {
        // Awaiting the fade holds back the scene change until the flash image is fully opaque;
        // without an image the change follows at once.
        co_await engine::tweens::Fade(*manager->flashImage, 1.0f, kFlashSeconds)
            .SetEase(engine::Ease::InOutSine);
    }

    if (engine::Node* icon = thumb.Get()) Extensions::Hide(*icon);
    // Set before the handover, so that if NextScene activates this stage again, the new Aiming
    // phase is not overwritten.
    phase_ = Phase::Idle;
    manager = GetManager();
    thrown = magnet.Get();
    if (manager != nullptr) {
        manager->NextScene(thrown != nullptr ? thrown->currentObject
                                             : engine::Ref<CollectableObject>());
    }
}

void Throwing::CheckScene(const Manager& manager, std::vector<std::string>& faults) const {
    const std::string name = "Throwing '" + GetNode().Name() + "': ";
    // Faults are collected and not stopped at the first one. The result of RequireSet guards the
    // block, because the checks inside dereference the reference.
    if (RequireSet(magnet, name + "magnet", faults)) {
        const Magnet& thrown = *magnet;
        const std::string magnetName = name + "magnet '" + thrown.GetNode().Name() + "': ";
        if (thrown.GetNode().GetComponent<engine::Rigidbody>() == nullptr) {
            faults.push_back(magnetName + "there is no Rigidbody on its node");
        }
        if (thrown.GetNode().GetComponent<engine::MeshCollider>() == nullptr) {
            faults.push_back(magnetName + "there is no MeshCollider on its node");
        }
        RequireSet(thrown.objectPullParent, magnetName + "objectPullParent", faults);
        RequireSet(thrown.trailObject, magnetName + "trailObject", faults);
    }
    if (RequireSet(seaCollider, name + "seaCollider", faults)) {
        const engine::Collider& sea = *seaCollider;
        const std::string seaName = name + "seaCollider on '" + sea.GetNode().Name() + "'";
        if (!sea.GetNode().CompareTag("Sea")) {
            faults.push_back(seaName + " is tagged '" + sea.GetNode().Tag() +
                             "'; the magnet knows the sea by the tag 'Sea'");
        }
        if (!sea.IsTrigger()) {
            faults.push_back(seaName +
                             " is not a trigger; the magnet would rest on it and never be pulled");
        }
    }
    RequireSet(splashParticle, name + "splashParticle", faults);
    RequireSet(magnetParent, name + "magnetParent", faults);
    RequiredNodes(faceObjects, kFaceCount, name + "faceObjects", faults);
    RequireSet(throwPanel, name + "throwPanel", faults);
    RequiredNodes(pullButtons, 2, name + "pullButtons", faults);
    RequiredNodes(thumbs, 2, name + "thumbs", faults);
    // Written as a negated comparison so that NaN is reported as well, which a test for 0 or less
    // would let through; autoPullProgress below is tested the same way.
    if (!(pullSpeed > 0.0f)) {
        faults.push_back(name + "pullSpeed is " + std::to_string(pullSpeed) +
                         "; taps must add more than 0, or the line is never pulled in");
    }
    if (!(autoPullProgress > 0.0f)) {
        faults.push_back(name + "autoPullProgress is " + std::to_string(autoPullProgress) +
                         "; it must be above 0, or the reel-in never ends");
    }

    RequiredNodes(manager.tutorials, 2, "Manager.tutorials (the throw and pull hints)", faults);
    if (RequireSet(manager.characterAnimator, "Manager.characterAnimator", faults)) {
        const engine::Animator& character = *manager.characterAnimator;
        const std::string characterName =
            "Manager.characterAnimator on '" + character.GetNode().Name() + "'";
        if (character.GetNode().GetComponent<Character>() == nullptr) {
            faults.push_back(characterName + " has no Character on its node to relay the throw");
        }
        // Without the event nothing calls MagnetThrow through Character, and the stage would stay
        // in Releasing.
        if (!HasReleaseEvent(character)) {
            faults.push_back(characterName + " has no \"" + std::string(kThrowMagnet) +
                             "\" state whose clip carries the event \"" +
                             std::string(Character::kTriggerThrowEvent) +
                             "\"; the magnet would never leave the hand");
        }
    }
    RequireSet(manager.cameraAnimator, "Manager.cameraAnimator", faults);

    for (const engine::Ref<CollectableObject>& ref : manager.objects) {
        const CollectableObject* find = ref.Get();
        // Empty entries are skipped without a fault; what is reported here is a find that exists
        // but has no holder.
        if (find == nullptr || find->CurrentParent()) continue;
        faults.push_back("find '" + find->GetNode().Name() +
                         "': the holder of its throwing stage entry (stageParentTransform at "
                         "Manager.startStageIndex) is not set; the magnet could not hang it");
    }
}

}  // namespace game
