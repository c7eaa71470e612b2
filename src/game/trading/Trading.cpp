/*
 * Runs a sale as a chain of timed routines, where a routine ends by setting awaitedButton_ and the
 * matching press starts the next one. The price is worked out afresh from currentObject and
 * targetObject both when it is shown and when it is paid, so targetObject must stay the same until
 * the money is in. Parts of the scene are mostly tested for null where they are used, so the
 * sequence goes on without them, while CheckScene reports them by name.
 */
#include "game/trading/Trading.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "engine/physics/MeshCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/SceneCheck.h"
#include "game/trading/Customer.h"
#include "game/trading/SpeechBubble.h"
#include "game/util/Extensions.h"

namespace game {
namespace {

constexpr int kSellButton = 0;
constexpr int kAcceptButton = 1;
constexpr int kSureButton = 2;
constexpr std::size_t kCustomerCount = 2;
constexpr std::size_t kButtonCount = 3;

// Message roles of a find's customerMessages.
constexpr std::size_t kFirstWish = 0;    // the find sold, when no find is wanted yet
constexpr std::size_t kNewWish = 1;      // the newly wanted find
constexpr std::size_t kStillWanted = 2;  // the wanted find, when another arrives
constexpr std::size_t kRightFind = 3;    // the wanted find, after Sell of that find
constexpr std::size_t kWrongFind = 4;    // the wanted find, after Sell of another
constexpr std::size_t kMessageCount = 5;

constexpr float kFlashSeconds = 0.4f;
constexpr float kSpeechDelaySeconds = 0.5f;
// Longer than the bubble's whole hide, 0.2 s for the buttons plus 0.33 s for the bubble, 0.53 s in
// all, so the words change while the bubble is at scale 0.
constexpr float kOfferDelaySeconds = 0.7f;
constexpr float kPayDelaySeconds = 0.5f;
constexpr float kShrinkSeconds = 0.5f;
constexpr float kWalkSeconds = 1.0f;
constexpr float kTurnSeconds = 0.5f;
constexpr float kEndDelaySeconds = 0.75f;
constexpr float kSpinSeconds = 7.0f;
constexpr engine::Vec3 kFacingPlayer{0.0f, 180.0f, 0.0f};
constexpr engine::Vec3 kWorldUp{0.0f, 1.0f, 0.0f};
constexpr engine::Color kCorrectColor{0.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kWrongColor{1.0f, 0.0f, 0.0f, 1.0f};

// Returns a reference, so the fallback is a static string that outlives the call. A missing find
// or too short a list gives an empty line, not a read past the end.
const std::string& Message(const CollectableObject* find, std::size_t index) {
    static const std::string kNone;
    if (find == nullptr || index >= find->customerMessages.size()) return kNone;
    return find->customerMessages[index];
}

int Saturate(std::int64_t amount) {
    return static_cast<int>(std::clamp<std::int64_t>(amount, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void CheckVariants(const std::vector<engine::Ref<engine::Node>>& variants, const std::string& what,
                   std::vector<std::string>& faults) {
    if (variants.empty()) faults.push_back(what + " is empty; at least one variant is needed");
    for (std::size_t i = 0; i < variants.size(); ++i) {
        RequireSet(variants[i], what + "[" + std::to_string(i) + "]", faults);
    }
}

}  // namespace

// Asked for at each use and not kept; AcceptToSureRoutine asks again after each of its waits, and
// the callers test for null.
Manager* Trading::GetManager() const {
    return Manager::Instance(GetEngine());
}

void Trading::RecordCustomerPositions() {
    // Only the first call records. Later the customers have walked and changed places in the list,
    // so a second recording would store an exit point as one of the two spots.
    if (positionsRecorded_) return;
    positionsRecorded_ = true;
    for (std::size_t i = 0; i < customerPositions.size() && i < customers.size(); ++i) {
        if (const Customer* customer = customers[i].Get()) {
            customerPositions[i] = customer->GetTransform().LocalPosition();
        }
    }
}

void Trading::OnStart() {
    RecordCustomerPositions();
}

void Trading::Activate(engine::Ref<CollectableObject> collectableObject) {
    // Taken here too when play starts at this stage before its own first frame.
    RecordCustomerPositions();
    // Cleared before the routine starts, so no press counts until ActivateRoutine has finished its
    // introduction.
    awaitedButton_ = -1;
    currentObject = collectableObject;
    StartRoutine("ActivateRoutine", ActivateRoutine());
}

// Also true for the first find of the game, because ActivateRoutine makes it the target before it
// waits for Sell; that first sale therefore pays double.
bool Trading::Wanted() const {
    return currentObject == targetObject;
}

int Trading::Price() const {
    const CollectableObject* find = currentObject.Get();
    if (find == nullptr) return 0;
    // Widened before doubling so the product cannot overflow: a value of 50 gives 100 when wanted
    // and 50 when not, while 1500000000 doubles to 3000000000 and is cut to 2147483647.
    const std::int64_t value = find->value;
    return Saturate(Wanted() ? 2 * value : value);
}

bool Trading::TakePress(int button) {
    if (awaitedButton_ != button) return false;
    const SpeechBubble* bubble = speechBubble.Get();
    if (bubble == nullptr || static_cast<std::size_t>(button) >= bubble->buttons.size()) {
        return false;
    }
    const engine::Node* node = bubble->buttons[static_cast<std::size_t>(button)].Get();
    // The stage starts waiting as soon as the show is started, but the button appears only once
    // the bubble has grown. A press in between is refused here with awaitedButton_ left as it is,
    // so a later press still counts.
    if (node == nullptr || !node->ActiveInHierarchy()) return false;
    // Cleared before the caller starts its routine, so a second press fails the first test above
    // and cannot start the same step twice.
    awaitedButton_ = -1;
    GetEngine().Sound().Play(engine::SoundCue::UiClick);
    return true;
}

void Trading::Sell() {
    if (TakePress(kSellButton)) StartRoutine("SellToAcceptRoutine", SellToAcceptRoutine());
}

void Trading::Accept() {
    if (TakePress(kAcceptButton)) StartRoutine("AcceptToSureRoutine", AcceptToSureRoutine());
}

void Trading::Sure() {
    if (TakePress(kSureButton)) StartRoutine("SureToEndRoutine", SureToEndRoutine());
}

engine::Routine Trading::ActivateRoutine() {
    Extensions::BuzzMedium(*this);
    if (engine::Node* scenery = sceneParent.Get()) Extensions::Hide(*scenery);
    CollectableObject* find = currentObject.Get();
    if (find != nullptr) {
        if (engine::MeshCollider* mesh = find->meshCollider.Get()) mesh->SetEnabled(false);
    }
    // After a sale, element 1 is the customer who walked off and still stands at the exit point.
    // This puts that customer back on the waiting spot, and both face the player again.
    for (std::size_t i = 0; i < customers.size() && i < customerPositions.size(); ++i) {
        if (Customer* customer = customers[i].Get()) {
            customer->GetTransform().SetLocalPosition(customerPositions[i]);
            customer->GetTransform().SetLocalEulerAngles(kFacingPlayer);
        }
    }
    if (find != nullptr) {
        if (engine::Transform* holder = find->CurrentParent().Get()) {
            // The holder is detached first because parenting the find to a holder that sits below
            // it would form a loop. With the holder then zeroed under objectParent, the find's own
            // placement relative to the holder decides how it sits there.
            holder->SetParent(nullptr);
            find->GetTransform().SetParent(holder);
            holder->SetParent(objectParent.Get());
            holder->SetLocalPosition(engine::Vec3(0.0f));
            holder->SetLocalEulerAngles(engine::Vec3(0.0f));
        }
    }
    if (engine::Transform* platform = platformTransform.Get()) {
        // A full turn at constant speed ends at the angle where it began, so the endless repeats
        // join without a jerk, at about 51 degrees a second. It runs until AcceptToSureRoutine
        // kills it.
        engine::tweens::LocalRotateBy(*platform, {0.0f, 360.0f, 0.0f}, kSpinSeconds)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Incremental);
    }
    if (engine::Text* line = valueText.Get()) line->SetText("");
    if (engine::Node* scenery = sceneParent.Get()) Extensions::Show(*scenery);
    if (engine::Node* panel = tradePanel.Get()) Extensions::Show(*panel);
    // The counter customer gets a new look only while nothing is wanted yet. Later this is the
    // customer who stepped up and named the wish, so the look has to stay; the waiting one below
    // changes for every find.
    if (!targetObject && !customers.empty()) {
        if (Customer* counter = customers[0].Get()) counter->Randomise();
    }
    if (customers.size() > 1) {
        if (Customer* waiting = customers[1].Get()) waiting->Randomise();
    }
    if (Manager* manager = GetManager(); manager != nullptr && manager->flashImage) {
        co_await engine::tweens::Fade(*manager->flashImage, 0.0f, kFlashSeconds)
            .SetEase(engine::Ease::InOutSine);
    }

    co_await engine::WaitSeconds{kSpeechDelaySeconds};

    SpeechBubble* bubble = speechBubble.Get();
    engine::Text* words = bubble != nullptr ? bubble->text.Get() : nullptr;
    if (!targetObject) {
        if (words != nullptr) words->SetText(Message(currentObject.Get(), kFirstWish));
        if (bubble != nullptr) bubble->StartShowSpeech(kSellButton);
        // Set only after the branch was chosen, and before Sell is accepted, so that Wanted and
        // Price have a target to compare with.
        targetObject = currentObject;
    } else {
        if (words != nullptr) words->SetText(Message(targetObject.Get(), kStillWanted));
        if (bubble != nullptr) bubble->StartShowSpeech(kSellButton);
    }
    Extensions::BuzzMedium(*this);
    awaitedButton_ = kSellButton;
}

engine::Routine Trading::SellToAcceptRoutine() {
    if (SpeechBubble* bubble = speechBubble.Get()) bubble->StartHideSpeech();
    co_await engine::WaitSeconds{kOfferDelaySeconds};

    // Decided once, so the spoken line, the price text and its colour agree. The words come from
    // the wanted find in both cases, even when another one is being sold.
    const bool wanted = Wanted();
    SpeechBubble* bubble = speechBubble.Get();
    if (bubble != nullptr) {
        if (engine::Text* words = bubble->text.Get()) {
            words->SetText(Message(targetObject.Get(), wanted ? kRightFind : kWrongFind));
        }
        bubble->StartShowSpeech(kAcceptButton);
    }
    if (engine::Text* line = valueText.Get()) {
        line->SetText((wanted ? kCorrectItemText : kWrongItemText) + std::to_string(Price()));
        line->SetColor(wanted ? kCorrectColor : kWrongColor);
    }
    awaitedButton_ = kAcceptButton;
}

engine::Routine Trading::AcceptToSureRoutine() {
    Manager* manager = GetManager();
    if (manager != nullptr) manager->PlayCelebration();
    if (SpeechBubble* bubble = speechBubble.Get()) bubble->StartHideSpeech();
    if (engine::Text* line = valueText.Get()) line->SetText("");
    co_await engine::WaitSeconds{kPayDelaySeconds};

    manager = GetManager();
    // Must come before targetObject is redrawn below, since Price compares the sold find with the
    // target; after the redraw a wanted find would pay only its single value.
    if (manager != nullptr) manager->IncreaseMoney(Price());
    if (CollectableObject* find = currentObject.Get()) {
        engine::tweens::Scale(find->GetTransform(), 0.0f, kShrinkSeconds)
            .SetEase(engine::Ease::InBack);
    }
    if (engine::Transform* platform = platformTransform.Get()) GetEngine().Tweens().Kill(*platform);

    const int draw = GetEngine().Rng().Range(0, 2);
    // The draw is 0 or 1, so side is -1 or 1 and the customer leaves to 4.5 left or right of the
    // counter along local x.
    const float side = static_cast<float>(2 * draw - 1);
    const engine::Vec3 exitPoint = customerPositions[0] + engine::Vec3(kExitDistance * side, 0, 0);
    Customer* leaving = customers.size() > 0 ? customers[0].Get() : nullptr;
    Customer* arriving = customers.size() > 1 ? customers[1].Get() : nullptr;
    if (leaving != nullptr) {
        engine::Transform& walker = leaving->GetTransform();
        engine::tweens::LocalMove(walker, exitPoint, kWalkSeconds).SetEase(engine::Ease::InSine);
        engine::tweens::RotateQuaternion(
            walker, engine::LookRotation(exitPoint - walker.LocalPosition(), kWorldUp),
            kTurnSeconds);
    }
    if (arriving != nullptr) {
        engine::Transform& walker = arriving->GetTransform();
        const engine::Vec3 counter = customerPositions[0];
        engine::tweens::LocalMove(walker, counter, kWalkSeconds).SetEase(engine::Ease::InOutSine);
        engine::tweens::RotateQuaternion(
            walker, engine::LookRotation(counter - walker.LocalPosition(), kWorldUp), kTurnSeconds)
            .SetEase(engine::Ease::InOutSine);
    }
    // As long as both walks and longer than the 0.5 s turns, so the arriving customer has stopped
    // turning before the next rotation tween starts on the same transform.
    co_await engine::WaitSeconds{kWalkSeconds};

    if (customers.size() > 1) {
        if (Customer* counterCustomer = customers[1].Get()) {
            engine::tweens::Rotate(counterCustomer->GetTransform(), kFacingPlayer, kTurnSeconds);
        }
        // Rotates the list by one, from {A, B} to {A, B, A} to {B, A}. It comes after the turn
        // above, which still finds the arriving customer at index 1.
        customers.push_back(customers.front());
        customers.erase(customers.begin());
    }

    manager = GetManager();
    std::vector<engine::Ref<CollectableObject>> candidates;
    if (manager != nullptr) {
        for (const engine::Ref<CollectableObject>& find : manager->objects) {
            // The sold find has only been shrunk and is still in the manager's list, so it is left
            // out here or it could be drawn as the next wish. For the same reason a list of size 1
            // means that it was the last.
            if (find != currentObject) candidates.push_back(find);
        }
    }
    if (manager == nullptr || manager->objects.size() == 1 || candidates.empty()) {
        co_await StartRoutine("EndEquipment", EndEquipment());
        // Removing the last find has already asked for the first scene; one load is enough.
        if (!GetEngine().SceneLoadPending()) GetEngine().LoadScene(0);
        co_return;
    }

    // The upper bound is exclusive and the list is not empty here, so three candidates give an
    // index from 0 to 2.
    const int pick = GetEngine().Rng().Range(0, static_cast<int>(candidates.size()));
    targetObject = candidates[static_cast<std::size_t>(pick)];
    SpeechBubble* bubble = speechBubble.Get();
    if (bubble != nullptr) {
        if (engine::Text* words = bubble->text.Get()) {
            words->SetText(Message(targetObject.Get(), kNewWish));
        }
        bubble->StartShowSpeech(kSureButton);
    }
    awaitedButton_ = kSureButton;
}

// The money was already paid in AcceptToSureRoutine, so confirming only runs the closing part,
// which that routine runs itself after the last find.
engine::Routine Trading::SureToEndRoutine() {
    co_await StartRoutine("EndEquipment", EndEquipment());
}

engine::Routine Trading::EndEquipment() {
    awaitedButton_ = -1;
    Extensions::BuzzMedium(*this);
    if (SpeechBubble* bubble = speechBubble.Get()) bubble->StartHideSpeech();
    // Outlasts the 0.53 s hide of the bubble, so it is gone before the fade begins.
    co_await engine::WaitSeconds{kEndDelaySeconds};

    if (Manager* manager = GetManager(); manager != nullptr && manager->flashImage) {
        co_await engine::tweens::Fade(*manager->flashImage, 1.0f, kFlashSeconds)
            .SetEase(engine::Ease::InOutSine);
    }
    // Hidden only after the fade to full, so the change happens behind the flash image. NextScene
    // comes last, when the stage has put its own things away.
    if (engine::Node* panel = tradePanel.Get()) Extensions::Hide(*panel);
    if (engine::Node* scenery = sceneParent.Get()) Extensions::Hide(*scenery);
    if (Manager* manager = GetManager()) manager->NextScene(currentObject);
}

void Trading::CheckScene(const Manager& manager, std::vector<std::string>& faults) const {
    const std::string name = "Trading '" + GetNode().Name() + "': ";
    if (customers.size() != kCustomerCount) {
        faults.push_back(name + "customers holds " + std::to_string(customers.size()) +
                         " entries; exactly 2 are needed");
    }
    for (std::size_t i = 0; i < customers.size(); ++i) {
        const std::string field = name + "customers[" + std::to_string(i) + "]";
        // An unset entry is reported and then skipped, because the lines below dereference it; the
        // check goes on to collect the remaining faults.
        if (!RequireSet(customers[i], field, faults)) continue;
        const Customer& customer = *customers[i];
        const std::string owner = field + " '" + customer.GetNode().Name() + "': ";
        CheckVariants(customer.headObjects, owner + "headObjects", faults);
        CheckVariants(customer.eyeObjects, owner + "eyeObjects", faults);
        CheckVariants(customer.sweaterObjects, owner + "sweaterObjects", faults);
    }
    if (RequireSet(speechBubble, name + "speechBubble", faults)) {
        const SpeechBubble& bubble = *speechBubble;
        const std::string owner = name + "speechBubble '" + bubble.GetNode().Name() + "': ";
        RequireSet(bubble.text, owner + "text", faults);
        if (bubble.buttons.size() != kButtonCount) {
            faults.push_back(owner + "buttons holds " + std::to_string(bubble.buttons.size()) +
                             " entries; exactly 3 are needed (sell, accept, confirm)");
        }
        for (std::size_t i = 0; i < bubble.buttons.size(); ++i) {
            const std::string field = owner + "buttons[" + std::to_string(i) + "]";
            if (!RequireSet(bubble.buttons[i], field, faults)) continue;
            if (bubble.buttons[i]->GetComponent<engine::Button>() == nullptr) {
                faults.push_back(field + " '" + bubble.buttons[i]->Name() +
                                 "' has no Button to press");
            }
        }
    }
    RequireSet(tradePanel, name + "tradePanel", faults);
    RequireSet(platformTransform, name + "platformTransform", faults);
    RequireSet(valueText, name + "valueText", faults);
    RequireSet(sceneParent, name + "sceneParent", faults);
    RequireSet(objectParent, name + "objectParent", faults);

    for (const engine::Ref<CollectableObject>& ref : manager.objects) {
        const CollectableObject* find = ref.Get();
        if (find == nullptr) continue;
        const std::string findName = "find '" + find->GetNode().Name() + "': ";
        if (find->customerMessages.size() < kMessageCount) {
            faults.push_back(findName + "customerMessages holds " +
                             std::to_string(find->customerMessages.size()) +
                             " lines; the trading stage needs at least 5");
        }
        for (std::size_t i = 0; i < find->stages.size(); ++i) {
            const int index = find->stages[i].stageIndex;
            // An index outside the manager's list is passed over without a report, as it cannot be
            // used to look up a stage. The next test keeps only the entries that lead to this
            // stage.
            if (index < 0 || static_cast<std::size_t>(index) >= manager.progresses.size()) continue;
            if (manager.progresses[static_cast<std::size_t>(index)].Get() != this) continue;
            if (!find->stages[i].stageParentTransform) {
                faults.push_back(findName + "stages[" + std::to_string(i) +
                                 "].stageParentTransform is not set; the trading stage could "
                                 "not present the find");
            }
        }
    }
}

}  // namespace game
