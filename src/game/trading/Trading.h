#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/flow/Progress.h"

namespace engine {
class Node;
class Text;
class Transform;
}  // namespace engine

namespace game {

class Customer;
class SpeechBubble;

// The last stage of every find, at Manager.progresses[4]: selling it. The find stands on
// a spinning platform; the customer at the counter speaks through the speech bubble, and
// the player presses its buttons: 0 to sell (Sell), 1 to accept the price (Accept), 2 to
// confirm (Sure). The stage remembers which find the customers want (targetObject):
// selling that find pays twice its value, any other find its value. After each sale the
// counter customer walks off, the other steps up and names the next wanted find, drawn
// among the finds still in the scene; two customers take turns for the whole game.
//
// Sequences, started by name: "ActivateRoutine" (Activate) -> waits for Sell ->
// "SellToAcceptRoutine" -> waits for Accept -> "AcceptToSureRoutine" (pays 0.5 s after
// the press) -> waits for Sure -> "SureToEndRoutine" -> "EndEquipment" -> NextScene. When
// the sold find was the last one in the scene, "AcceptToSureRoutine" runs "EndEquipment"
// itself and shows no button 2; the first scene is then loaded once (the manager already
// asks for it when it removes the last find).
//
// The stage keeps the button it is waiting for: a press of any other button, a second
// press of the same one, a press while a sequence runs, and a press of a button that is
// not shown yet are all ignored, so one sale pays once and ends once. A press the stage
// takes clicks (UiClick); an ignored one is silent.
//
// Money: the price is worked out in 64 bits and handed to Manager.IncreaseMoney
// saturated to the 32-bit range (as the total is); the price line shows that amount.
class Trading final : public Progress {
public:
    // The find the customers want; none at the start of play, set by this stage only.
    engine::Ref<CollectableObject> targetObject;
    // Exactly two: element 0 stands at the counter, element 1 waits; swapped every sale.
    std::vector<engine::Ref<Customer>> customers;
    // Local positions: [0] the counter spot, [1] the waiting spot, taken from the two
    // customers before the first frame.
    std::array<engine::Vec3, 2> customerPositions{};
    engine::Ref<SpeechBubble> speechBubble;            // the counter customer's bubble
    engine::Ref<engine::Node> tradePanel;              // interface panel shown while the stage runs
    engine::Ref<engine::Transform> platformTransform;  // spins under the find
    engine::Ref<engine::Text> valueText;               // the price line

    // --- Stage contract -------------------------------------------------------------
    // Keeps the find and starts "ActivateRoutine".
    void Activate(engine::Ref<CollectableObject> collectableObject) override;
    StageRole Role() const override { return StageRole::Trading; }
    // Two customers, each with at least one head, eye and sweater variant; the bubble
    // with its text and three buttons that can be pressed; the panel, platform and price
    // line; sceneParent and objectParent; at least five customer messages on every find,
    // and the holder of every entry of a find that names this stage.
    void CheckScene(const Manager& manager, std::vector<std::string>& faults) const override;

    // --- The bubble's buttons (bound in the scene) ---------------------------------------
    void Sell();    // button 0: starts "SellToAcceptRoutine" when the stage waits for it
    void Accept();  // button 1: starts "AcceptToSureRoutine" when the stage waits for it
    void Sure();    // button 2: starts "SureToEndRoutine" when the stage waits for it

    // --- Timed sequences ------------------------------------------------------------------
    engine::Routine ActivateRoutine();
    engine::Routine SellToAcceptRoutine();
    engine::Routine AcceptToSureRoutine();
    engine::Routine SureToEndRoutine();
    engine::Routine EndEquipment();

    // The button the stage waits for now: -1 none, else 0, 1 or 2.
    int AwaitedButton() const { return awaitedButton_; }

    // What selling currentObject pays: twice its value if it is targetObject (the same
    // find, not one of the same kind), else its value; saturated to 32 bits.
    int Price() const;

    void OnStart() override;

    static constexpr const char* kCorrectItemText = "CORRECT ITEM\nVALUE : $";
    static constexpr const char* kWrongItemText = "WRONG ITEM\n%50 VALUE : $";
    static constexpr float kExitDistance = 4.5f;  // metres along local x from the counter

private:
    Manager* GetManager() const;
    void RecordCustomerPositions();
    // Whether a press of `button` is the one the stage waits for (and that button shows).
    bool TakePress(int button);
    bool Wanted() const;

    int awaitedButton_ = -1;
    bool positionsRecorded_ = false;
};

}  // namespace game
