#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/PropertyId.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"
#include "game/flow/Progress.h"
#include "game/util/SoundLoop.h"

namespace engine {
class Material;
class Node;
class ParticleSystem;
class RectTransform;
class SpriteRenderer;
class Text;
class Transform;
}  // namespace engine

namespace game {

// The electrolysis bath, a timing test. The find hangs above the bath at
// objectParent; the player drags it down into the bath (the bath's
// ElectrolyseCollision reports it in), where a progress value rises by progressSpeed
// every frame while bubbles and sparks play, the find's first material changes its
// look, two dirt sprites change colour and an arrow runs along the progress bar. Taken
// out with the progress in [perfectProgress, 0.8) the find is rated "Perfect", at any
// other moment "Good Enough"; left in until the progress passes 1 it is taken out by
// itself. Once out it rises to completeYPosition, the rating pops up, the celebration
// plays, the screen flashes and the find goes back to the manager.
//
// Look of the find's first material for the progress after a frame's increase:
//   below perfectProgress    alpha of "_Color" = 1 - progress / perfectProgress
//   perfectProgress to 0.8   "_Color" black, "_EmissionColor" = emissionColor
//   above 0.8 up to 1        alpha of "_Color" = (progress - 0.8) / 0.2
//   above 1                  the find is taken out
//
// Life: Activate resets the stage and starts "ActivateRoutine", which presents the
// find at local height 0, fades the flash overlay out over 0.4 s and then listens to
// drags (HandleDrag) while the state is still In. The bath starts electrolysis once
// (StartElectrolyze) and ends it once (StopElectrolyze, which stops listening and
// raises the find over 0.5 s); "EndEquipment" then runs exactly once and ends with
// Manager::NextScene. Between activations the stage is idle and the bath is ignored.
//
// Sounds: the bubbles and the hum are held loops from StartElectrolyze to
// StopElectrolyze (stopped again by the end sequence and when the stage goes, should
// either come first); the rating rings a bright chime for "Perfect" and a duller one
// for "Good Enough" as it is shown.
class Electrolyzing final : public Progress {
public:
    // Where the find is: in the bath from activation until it has been taken out.
    enum class State : std::int32_t { In = 0, Out = 1 };

    // The material properties the stage writes on the find's first material.
    static constexpr engine::PropertyId colorProperty = engine::properties::kColor;
    static constexpr engine::PropertyId emissionColorProperty = engine::properties::kEmissionColor;
    // Fixed bounds of the progress: the perfect window ends below kPerfectEnd (the
    // black, glowing look includes it), and above kFullProgress the find comes out.
    static constexpr float kPerfectEnd = 0.8f;
    static constexpr float kFullProgress = 1.0f;
    static constexpr float kMaxWorldHeight = 20.0f;  // a drag never lifts the find above

    // Local height of objectParent the find rises to once out; while Out, a drag that
    // leaves it at or above this ends the stage.
    float completeYPosition = 1.9f;
    float stateChangeYPosition = -3.2f;  // lowest local height of objectParent
    float moveSpeed = 1.9f;              // world height asked per unit of vertical drag
    float moveLerpSpeed = 0.25f;         // share (clamped to 0 to 1) of that each drag applies
    engine::Ref<engine::ParticleSystem> bubbleParticle;  // while the find is in the bath
    std::vector<engine::Ref<engine::ParticleSystem>> electricParticles;  // sparks, likewise
    engine::Ref<engine::Node> electrolysePanel;            // progress bar, arrow and indicators
    engine::Ref<engine::SpriteRenderer> sideDirtRenderer;  // dirt sprites whose colour
    engine::Ref<engine::SpriteRenderer> upDirtRenderer;    // follows the progress
    engine::Color startColor{1.0f, 1.0f, 1.0f, 1.0f};      // dirt colour at progress 0
    // Dirt colour from progress perfectProgress on.
    engine::Color targetColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    engine::Color emissionColor{0.0f, 0.0f, 0.0f, 1.0f};  // glow in the perfect window
    State currentState = State::In;
    float progressSpeed = 0.05f;   // progress added every frame in the bath (not per second)
    float perfectProgress = 0.7f;  // lower bound of the perfect window
    engine::Ref<engine::RectTransform> arrowTransform;  // the arrow on the progress bar
    float feedbackDuration = 0.5f;                      // seconds of each scale tween of the rating
    engine::Ease feedbackEase = engine::Ease::InOutSine;
    engine::Ref<engine::Text> feedbackText;            // shows the rating
    engine::Vec2 arrowStartPosition{-365.0f, -70.0f};  // arrow's anchored position at 0
    engine::Vec2 arrowEndPosition{365.0f, -70.0f};     // at progress 1 and above
    engine::Ref<engine::Node> greenIndicator;          // shown while the find is in the bath
    engine::Ref<engine::Node> redIndicator;            // shown while it is not
    float progress = 0.0f;                             // set to 0 on activation

    void Activate(engine::Ref<CollectableObject> collectableObject) override;
    void CheckScene(const Manager& manager, std::vector<std::string>& faults) const override;
    // The find leaves the bath with objectParent raised to local height completeYPosition.
    std::optional<HandOver> HandOverSpot(const CollectableObject& find) const override;

    // Handler of the input panel's drag (delta in reference units): stops the tweens
    // of objectParent without completing them, then MoveObject(delta.y).
    void HandleDrag(engine::Vec2 delta);
    // Moves objectParent by a vertical drag amount: towards min(h + moveSpeed * y, 20)
    // in world height by the share moveLerpSpeed, held at stateChangeYPosition below.
    // While Out, reaching completeYPosition logs "MoveObject" and ends the stage.
    void MoveObject(float y);

    // The find entered the bath: starts "ElectrolyseObjectRoutine", only while the
    // stage works a find, the state is In and electrolysis is not already running.
    void StartElectrolyze();
    // The find left the bath (or the progress passed 1): stops listening and the
    // electrolysis, state Out, raises the find to completeYPosition over 0.5 s and then
    // ends the stage. Only once per activation: when already out (or idle) it does
    // nothing.
    void StopElectrolyze();

    // The find's look for the current progress (above) on `material` (none: the look is
    // left alone); past 1 it disables the find's mesh collider and takes the find out
    // instead.
    void ChangeColorAlpha(engine::Material* material, float alpha, float lerpTime);
    // "_Color" alpha = startAlpha + (alpha - startAlpha) * clamp01(lerpTime); red, green
    // and blue keep their values.
    static void ChangeColor(engine::Material& material, float alpha, float lerpTime,
                            float startAlpha);
    // Both dirt sprites to startColor + (targetColor - startColor) * clamp01(time).
    void ChangeDirtColor(float time);
    // The arrow at arrowStart + (arrowEnd - arrowStart) * clamp01(progress).
    void MoveArrow();
    // "Perfect" for progress in [perfectProgress, 0.8), "Good Enough" otherwise.
    const char* Evaluate() const;
    // Shows the rating with its chime: scale up to 1 over feedbackDuration, then back to
    // 0 after a delay of twice that. Not waited for.
    void GiveTextFeedback();

    // Between Activate and the hand-over at the end.
    bool Busy() const { return busy_; }

    engine::Routine ActivateRoutine();
    engine::Routine ElectrolyseObjectRoutine();
    engine::Routine EndEquipment();

    // Stops the bath's sounds if they still run (a scene that goes mid-bath).
    void OnDestroy() override;

private:
    void StartEnd();
    void Unsubscribe();
    engine::Node* Tutorial(std::size_t index) const;
    void StopBathSounds();

    bool busy_ = false;
    bool ending_ = false;
    SoundLoop bubbles_{engine::SoundCue::Bubbles};
    SoundLoop hum_{engine::SoundCue::BathHum};
};

}  // namespace game
