#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/flow/Progress.h"

namespace engine {
class Animator;
struct RaycastHit;
class Transform;
}  // namespace engine

namespace game {

// The chiselling stage: the player knocks the mud shell (Mud) off a find. The find turns
// slowly on `objectParent`; drags steer the chisel's carrier in its local x/y plane;
// while a finger is down the chisel strikes every `hitFrequency` seconds, and each strike
// that meets a piece of this find's mud breaks exactly that piece off. Once more than
// `completeThreshold` of the pieces the find carried are gone, the rest break off, the
// find turns back, the celebration plays, the flash overlay fades in and the find goes
// on with Manager::NextScene.
//
// Sequences, by name: "ActivateRoutine" (hides the content, presents the find, opens the
// mud, resets the tool to the minima corner, starts turning, fades the flash out over
// 0.4 s, then subscribes Touched, Dragged and Untouched to the input panel),
// "RotateObjectRoutine" (rotationSpeed degrees per frame about objectParent's local y,
// from 0), "TouchingRoutine" (one per touch start: strike at once, then every
// hitFrequency seconds) and "EndEquipment" (unsubscribes, hides the tool and the hint,
// breaks off what is left, turns objectParent back to world angles (0, 0, 0) over
// 0.75 s, plays the celebration, waits 0.75 s, fades the flash in over 0.4 s, hides the
// content, calls NextScene). From the completing strike to NextScene: 0.75 s + 0.75 s +
// 0.4 s.
//
// Sounds: a strike that meets something rings (ChiselStrike; a strike that meets
// nothing is silent, as it gives no pulse), every piece it breaks off cracks (MudBreak),
// and the rest breaking off at the end is one crack for the whole burst.
//
// A find that arrives with no listed mud piece could never complete: after the fade the
// stage logs it and ends at once. The stage ends once per activation.
class Chiseling final : public Progress {
public:
    float rotation = 0.0f;           // degrees about objectParent's local y; 0 at each start
    float rotationSpeed = 0.1f;      // degrees added per frame
    std::uint32_t mudMask = 0;       // physics layers the strike cast meets (bit n: layer n)
    float completeThreshold = 0.7f;  // share of the pieces that must go, strictly more
    float hitFrequency = 0.3f;       // seconds between strikes while a finger is down
    // The tool's carrier: drags move it in its local x/y plane, its forward axis is the
    // strike direction and its world position the point the chisel's reach is measured
    // from.
    engine::Ref<engine::Transform> equipmentParent;
    engine::Ref<engine::Transform> equipment;  // the visible tool; strikes start at it
    // Pushed along its parent's local z to the struck point on every landed strike.
    engine::Ref<engine::Transform> chiselTransform;
    engine::Vec2 equipmentHorizontalMovement{0.0f};  // (minimum, maximum) of the carrier's x
    engine::Vec2 equipmentVerticalMovement{0.0f};    // (minimum, maximum) of the carrier's y
    engine::Vec2 equipmentMovementPositions{0.0f};   // the carrier's local (x, y) now
    float equipmentSensitivity = 0.2f;               // carrier units per reference unit of drag
    // States "ChiselHitAnimation" (played once per touch) and "ChiselIdleAnimation".
    engine::Ref<engine::Animator> chiselAnimator;

    void Activate(engine::Ref<CollectableObject> collectableObject) override;
    engine::Routine ActivateRoutine();

    // Input handlers (reference units). Touched starts a "TouchingRoutine", Dragged
    // steers the carrier by the drag delta (clamped to the closed ranges; the clamped
    // position is kept, so a drag back moves at once) and hides hint 2, Untouched plays
    // the idle state and stops every strike sequence.
    void Touched(engine::Vec2 position);
    void Dragged(engine::Vec2 position);
    void Untouched(engine::Vec2 position);

    // Pieces the find carried when this activation began.
    int TotalMudPieceCount() const { return totalMudPieceCount_; }
    // Between the completion (or a find without mud) and NextScene.
    bool Ending() const { return ending_; }

    // Faults: a reference the stage uses that is not set, fewer than three hints, a mask
    // or threshold with which no find could complete, and for every find this stage
    // runs: no mud, no listed mud piece, a piece without a mesh collider or body, or a
    // piece on a layer the mask leaves out.
    void CheckScene(const Manager& manager, std::vector<std::string>& faults) const override;

    static constexpr int kHint = 2;  // Manager::tutorials entry of this stage

private:
    engine::Routine RotateObjectRoutine();
    engine::Routine TouchingRoutine();
    void Clean(const engine::RaycastHit& hit);
    void CleanAll();
    void CheckComplete();
    bool Completed() const;
    engine::Routine EndEquipment();
    void Subscribe();
    void Unsubscribe();

    int totalMudPieceCount_ = 0;
    bool ending_ = false;
};

}  // namespace game
