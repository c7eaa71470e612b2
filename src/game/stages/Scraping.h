#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/flow/Progress.h"

namespace engine {
class Collider;
class Engine;
class Transform;
}  // namespace engine

namespace game {

// The scraping stage: the player drags a spatula over a find and every crust piece
// (OuterScrapes, Scrape) whose collider enters the spatula's trigger (Spatula) is flung
// off. Once more than `completeThreshold` of the pieces have been flung off by the
// spatula, the rest follow, the celebration plays, the flash overlay fades in and the
// find goes on with Manager::NextScene. The stage must sit at Manager::progresses[1]:
// the spatula and the crust reach it there.
//
// The stage works the find where the stage before left it (it neither moves the find nor
// resets the spatula, whose carrier keeps its place from find to find).
//
// Sequences, by name: "ActivateRoutine" (shows hint 3, hides and shows the content,
// fades the flash out over 0.4 s, then subscribes Dragged and enables the spatula's
// collider) and "EndEquipment" (unsubscribes, hides the hint, flings the rest off, plays
// the celebration, waits 0.75 s, fades the flash in over 0.4 s, hides the content, calls
// NextScene). From the completing contact to NextScene: 0.75 s + 0.4 s.
//
// Contacts count only between the end of the fade and the completion: the spatula's
// collider is off during the fade and from the completing contact on, and a contact the
// physics step still reports after the completion changes nothing, so the stage ends
// once. A find that arrives without a crust piece the spatula can reach in enough
// number to complete (no crust, hidden, out of reach) is logged after the fade and the
// stage ends at once instead of waiting for ever.
class Scraping final : public Progress {
public:
    float completeThreshold = 0.7f;  // share of the crust the spatula must fling, strictly more
    engine::Ref<engine::Transform> equipmentParent;  // the spatula's carrier
    engine::Vec2 equipmentHorizontalMovement{0.0f};  // (minimum, maximum) of the carrier's x
    engine::Vec2 equipmentVerticalMovement{0.0f};    // (minimum, maximum) of the carrier's y
    // The carrier's local (x, y) now; kept from one find to the next. Its scene value
    // should match the carrier's local position, or the first drag makes it jump.
    engine::Vec2 equipmentMovementPositions{0.0f};
    float equipmentHorizontalSensitivity = 0.2f;    // carrier units per reference unit, x
    float equipmentVerticalSensitivity = 0.2f;      // carrier units per reference unit, y
    engine::Ref<engine::Collider> spatulaCollider;  // the spatula's trigger

    // The Scraping controller at Manager::progresses[1], or nullptr.
    static Scraping* Of(engine::Engine& engine);

    void Activate(engine::Ref<CollectableObject> collectableObject) override;
    engine::Routine ActivateRoutine();
    // Drag handler (reference units): hides hint 3 and steers the carrier by the delta,
    // clamped to the closed ranges (the clamped position is kept).
    void Dragged(engine::Vec2 position);
    // Completion test with the share of the crust flung off by the spatula: more than
    // completeThreshold disables the spatula's collider, starts "EndEquipment" and
    // pulses. Ignored unless the stage is open for contacts.
    void CheckComplete(float value);

    // From the end of the fade-in to the completion.
    bool AcceptsContacts() const { return phase_ == Phase::Scraping; }
    bool Ending() const { return phase_ == Phase::Ending; }

    StageRole Role() const override { return StageRole::Scraping; }
    // Faults: a reference the stage uses that is not set, a spatula that cannot report
    // contacts (not a trigger, no Spatula, no body), fewer than four hints, a threshold no
    // find could pass, this controller away from progresses[1], and for every find this
    // stage runs: no crust piece, or a find that would arrive hidden or out of the
    // spatula's reach where the stage before leaves it.
    void CheckScene(const Manager& manager, std::vector<std::string>& faults) const override;

    static constexpr int kHint = 3;  // Manager::tutorials entry of this stage

private:
    enum class Phase { Idle, FadingIn, Scraping, Ending };

    engine::Routine EndEquipment();
    void SetSpatula(bool enabled);
    // Why the find now worked could never complete here, or empty.
    std::string WhyItCannotComplete() const;
    void CheckFind(const Manager& manager, const CollectableObject& find,
                   std::vector<std::string>& faults) const;

    Phase phase_ = Phase::Idle;
};

}  // namespace game
