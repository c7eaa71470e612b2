#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/flow/Progress.h"

namespace engine {
class Collider;
class Node;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class Magnet;

// The first stage of every find, at Manager.progresses[0]: the player swipes upwards to
// throw the magnet into the sea, the magnet may catch a find on its way, the player taps
// to pull the line in, the line reels in by itself, and the character nods approval or
// disappointment. The stage then hands the caught find (or none) to Manager.NextScene.
// It takes no find in Activate, runs no activation sequence and does not fade the flash
// overlay out (the manager's restart sequence does).
//
// Phases: idle -> aiming (Activate) -> releasing (touch released; the "ThrowMagnet"
// animation plays) -> flying (the animation's release moment: MagnetThrow) -> in the
// water (the first sea contact; 0.2 s to the pull) -> pulling ("PullRoutine", every
// physics step, until progress is 1) -> reeling in ("EndEquipment", every frame, until
// its reel-in progress passes 1) -> reacting (1 s, then the flash fades in over 0.4 s)
// -> idle (NextScene).
//
// Guards, so that one activation throws once and ends once:
// - a release counts only after a press made since the activation (a finger still down
//   from the last stage does not throw);
// - MagnetThrow acts once per release, only while releasing;
// - the sea counts once per throw and only while flying (a second contact in the same
//   physics step, from another collider of the magnet, starts no second pull);
// - a find is caught only from the flight on and only while the magnet holds none.
//
// Sounds: the splash at the sea contact, the catch when the magnet takes a find, and a
// click of the reel for every tenth of the line the taps pull in (at most five a second;
// the reel-in by itself is quiet). The throw's whoosh is the magnet's.
//
// Per-step quantities advance by fixed steps in single precision, not by frame time:
// one tap from rest (pullSpeed 0.3, pullReductionSpeed 1) keeps currentPullSpeed above
// 0 for 31 physics steps and adds 0.01 x (0.3 + 0.29 + ... + 0.01) of progress; the
// reel-in makes its last move at 0.99999964 (51 frames with autoPullProgress 0.02).
class Throwing final : public Progress {
public:
    enum class Phase { Idle, Aiming, Releasing, Flying, InWater, Pulling, ReelingIn, Reacting };

    engine::Ref<Magnet> magnet;             // the thrown magnet
    engine::Vec2 lastPosition{0.0f, 0.0f};  // reference units: where the aiming touch went down
    // Throw units: x the largest sideways throw either way, y the largest upward throw.
    engine::Vec2 positionLimiter{0.0f, 0.0f};
    engine::Vec2 forceMultiplier{2.0f, 2.0f};  // throw units per reference unit of swipe
    // The sea surface trigger (its node tagged "Sea"): on while waiting for the magnet,
    // off after the first contact.
    engine::Ref<engine::Collider> seaCollider;
    float progress = 0.0f;            // pull progress, 0 to 1
    float currentPullSpeed = 0.0f;    // 0 to 1: progress per physics step is 0.01 x this
    float pullSpeed = 0.3f;           // added to currentPullSpeed by each tap
    float pullReductionSpeed = 1.0f;  // currentPullSpeed loses this / 100 per physics step
    float autoPullProgress = 0.02f;   // reel-in progress per frame
    engine::Ref<engine::ParticleSystem> splashParticle;  // where the magnet enters the water
    engine::Ref<engine::Transform> magnetParent;         // the magnet's holder at the rod
    // The character's faces: [0] waiting, [1] disappointed, [2] approving.
    std::vector<engine::Ref<engine::Node>> faceObjects;
    engine::Ref<engine::Node> throwPanel;  // shown during the pull; holds the pull buttons
    // [0] shown until the first tap that takes effect, [1] from then on (every pull
    // starts again with [0]).
    std::vector<engine::Ref<engine::Node>> pullButtons;
    std::vector<engine::Ref<engine::Node>>
        thumbs;  // reaction icons: [0] approval, [1] disappointment
    // Throw units: the throw value computed at the release and handed to the magnet.
    engine::Vec2 throwPosition{0.0f, 0.0f};

    // --- Stage contract -------------------------------------------------------------
    // Set-up at once (the argument is ignored): the waiting face, the throw hint, the sea
    // trigger on, the magnet back under magnetParent at its origin with its mesh
    // collider on, "ThrowIdle" and "CameraZoomInIdle", and the aiming listeners.
    void Activate(engine::Ref<CollectableObject> collectableObject) override;
    StageRole Role() const override { return StageRole::Throwing; }
    // The magnet and its body, mesh collider, objectPullParent and trailObject; a sea
    // collider that is a trigger on a node tagged "Sea"; the splash, magnetParent, three
    // faces, the throw panel, two pull buttons, two thumbs; the manager's animators and
    // tutorials 0 and 1; a Character on the character's node and a "TriggerThrow" event
    // in its "ThrowMagnet" clip (without it the throw never leaves the hand); pullSpeed
    // and autoPullProgress above 0 (else the pull never ends); every find's holder.
    void CheckScene(const Manager& manager, std::vector<std::string>& faults) const override;

    // --- Input (reference units) --------------------------------------------------------
    void ThrowStarted(engine::Vec2 position);  // touch start while aiming
    // Touch end while aiming: the release. Computes throwPosition from the swipe since
    // the press (x clamped to +-positionLimiter.x, y to [800, positionLimiter.y], the
    // lower bound tested first) and plays "ThrowMagnet".
    void ThrowEnded(engine::Vec2 position);
    void Pull(engine::Vec2 position);  // touch start while pulling: one tap

    // --- Calls from the character and the magnet -------------------------------------
    // The animation's release moment: launches the magnet with throwPosition.
    void MagnetThrow();
    // The magnet's first sea contact: sea trigger off, splash (effect and sound), trail
    // hidden, a heavy pulse, and "CameraChangeRoutine".
    void MagnetTouchedWater(engine::Vec3 position);
    // A find touched the magnet: hung from the magnet's objectPullParent (its holder
    // tweened to the hanger over 0.25 s), its box and mesh colliders off, a heavy pulse
    // and the catch's sound.
    void MagnetCaughtObject(CollectableObject& find);

    // --- Steps and timed sequences --------------------------------------------------------
    // The splash effect to (position.x, 0.05, position.z), played.
    void Splash(engine::Vec3 position);
    // The pull starts: panel, tap hint, the magnet's path, the tap listener, "PullRoutine".
    void PullMagnet();
    engine::Routine CameraChangeRoutine();
    engine::Routine PullRoutine();
    engine::Routine EndEquipment();

    Phase CurrentPhase() const { return phase_; }

    // Names of the animation states this stage plays and the event it relies on.
    static constexpr const char* kThrowIdle = "ThrowIdle";
    static constexpr const char* kThrowMagnet = "ThrowMagnet";
    static constexpr const char* kPullMagnet = "PullMagnet";
    static constexpr const char* kNodApproval = "NodApproval";
    static constexpr const char* kNodDisappoint = "NodDisappoint";
    static constexpr const char* kCameraZoomInIdle = "CameraZoomInIdle";
    static constexpr const char* kCameraZoomIn = "CameraZoomIn";

private:
    Manager* GetManager() const;
    void AddAimingListeners();
    void RemoveAimingListeners();
    bool Approves(const CollectableObject* caught) const;

    Phase phase_ = Phase::Idle;
    bool pressedSinceActivation_ = false;
    int reelClicks_ = 0;  // clicks of the reel in this pull so far
};

}  // namespace game
