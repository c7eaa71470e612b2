#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/flow/MonoSingleton.h"
#include "game/util/SoundLoop.h"

namespace engine {
class Animator;
class Image;
class Node;
class ParticleSystem;
class Text;
class Transform;
}  // namespace engine

namespace game {

class AnalyticsManager;
class CollectableObject;
class Progress;

// The game's conductor. It gathers the finds of the scene, starts the first stage,
// walks each find's stage list one controller at a time, removes a finished find and
// starts over with the throwing stage, and reloads the first scene when no find is left.
// It keeps the two saved progress counters ("Stage", "Level"), reports through the
// analytics sender, holds the money ("Money") and its display, and the scene references
// every stage controller shares.
//
// Hooks: OnCreate lists the active finds; OnStart checks the scene (CheckScene) and,
// only when it is sound, shows the saved money, asks for 60 frames per second,
// activates progresses[startStageIndex] with objects[startObjectIndex] and reports a
// level start and a stage start. A scene with faults is logged line by line and play
// does not start.
//
// Fixed positions of `progresses`: 0 the throwing stage, 1 the scraping stage, 4 the
// trading stage; every find's stageIndex values name the others. Every hand-over between
// stages happens behind an opaque flashImage.
//
// Sound: the calm sea ambience is held from the start of play until the manager goes
// with its scene (a reload stops it and the fresh manager starts it again); the count-up
// of money ticks coins; PlayCelebration gives the stages' celebration its confetti sound.
class Manager final : public MonoSingleton<Manager> {
public:
    engine::Ref<engine::Animator> characterAnimator;  // the player character
    engine::Ref<engine::Animator> cameraAnimator;     // the camera
    std::vector<engine::Ref<Progress>> progresses;    // every stage controller, by stageIndex
    engine::Ref<engine::Image> flashImage;  // full-screen overlay, alpha 1 during hand-overs
    engine::Ref<engine::ParticleSystem> shineEffect;      // played when a stage is completed
    engine::Ref<engine::ParticleSystem> confettiEffect;   // played with shineEffect
    std::vector<engine::Ref<CollectableObject>> objects;  // the finds still in play
    int startStageIndex = 0;   // progresses entry started first; also read by CurrentParent
    int startObjectIndex = 0;  // objects entry handed to that first controller
    // Hint overlays: 0 throw, 1 pull, 2 chisel, 3 wash and scrape, 4 and 5 electrolysis.
    std::vector<engine::Ref<engine::Node>> tutorials;
    int money = 0;                                        // the player's total, saved as "Money"
    engine::Ref<engine::Transform> moneyParentTransform;  // holder of the display, rests at 1
    engine::Ref<engine::Text> moneyText;                  // the total in plain decimal
    int minimumHappyValue = 10;  // lowest find value the character always approves of

    // --- Stage sequencing -----------------------------------------------------------
    // Called by a stage controller at the very end of its end sequence with the find it
    // worked, or with none (or a destroyed find) when a throw caught nothing. Must run
    // inside a frame (a routine, a hook or a pointer event): the reload it may request is
    // carried out at the end of the frame.
    //   none: reports a failed stage and a failed find, restarts the throwing stage; no
    //         counter and no find change.
    //   else: drops entry 0 and every disabled entry after it, counts one stage, then
    //         activates the controller of the new entry 0 with the find; with the list
    //         empty, removes the find, restarts the throwing stage and counts one find.
    void NextScene(engine::Ref<CollectableObject> currentObject);
    // Reports "Stage Completed", adds one to "Stage", reports "Stage Started".
    void NextStage();
    // Reports the level completed, adds one to "Level", reports the level started.
    void NextGame();
    // Drops the find from `objects` and destroys its node (at the end of the frame);
    // when no find is left, requests a load of scene 0 (also at the end of the frame).
    void RemoveObject(engine::Ref<CollectableObject> currentObject);
    // Timed sequence: activates progresses[0] with none, then fades flashImage to alpha 0
    // over 0.4 s (in-out sine) and waits for the fade.
    engine::Routine RestartGameRoutine();

    // --- Money ------------------------------------------------------------------------
    // Loads "Money" into `money` and shows it.
    void UpdateMoney();
    // Adds `value` to the total, saves it at once and animates the display: starts the
    // timed sequence "IncreaseMoneyRoutine", whose first step (adding, saving, starting
    // the pop) runs before this returns. A total that would pass the 32-bit range stops
    // at its limit. Gains close together run side by side.
    void IncreaseMoney(int value);
    // The sequence: save, pop the holder to 1.4 over 0.3 s (out back), count the label
    // up to the total over 0.6 s (default ease; the label ends on the exact total), shrink
    // the holder back to 1 over 0.3 s (in back); each step waits for its tween.
    engine::Routine IncreaseMoneyRoutine(int value);
    // Per-update callback of the count-up: the label shows `value` rounded to the
    // nearest integer, halves to the even neighbour (NaN shows 0; values beyond the
    // 32-bit range show its limit).
    void OnMoneyIncrease(float value);

    // --- Celebration --------------------------------------------------------------------
    // A stage's celebration: plays confettiEffect, then shineEffect (each skipped when
    // missing), with the confetti's sound.
    void PlayCelebration();

    // The faults CheckScene found when play was to start; empty when play started.
    const std::vector<std::string>& SceneFaults() const { return sceneFaults_; }
    // Whether OnStart found the scene sound and started play.
    bool PlayStarted() const { return playStarted_; }

    void OnCreate() override;
    void OnStart() override;
    // Stops the sea ambience.
    void OnDestroy() override;

    // Game seconds at least between two ticks of the money count-up after its first.
    static constexpr float kCoinTickSeconds = 0.12f;

private:
    AnalyticsManager* Analytics() const;
    // The coin sound of a count-up: one as it starts (when the total changes at all),
    // then one whenever the shown number changes, at most one per kCoinTickSeconds.
    void StartCoinCount(float from);
    void CountCoin(float value);

    std::vector<std::string> sceneFaults_;
    bool playStarted_ = false;
    SoundLoop ambience_{engine::SoundCue::SeaAmbience};
    int coinShown_ = 0;              // the number the count-up showed last
    double nextCoinTickTime_ = 0.0;  // game time before which no further coin ticks
};

}  // namespace game
