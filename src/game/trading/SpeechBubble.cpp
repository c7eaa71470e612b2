/*
 * Grows the bubble and pops in one answer button, or shrinks the buttons and then the bubble, as
 * two named routines. Both end while their last tween is still running, so each kills the tweens
 * on whatever it is about to scale and does not rely on the other having finished.
 */
#include "game/trading/SpeechBubble.h"

#include <cstddef>

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/util/Extensions.h"

namespace game {
namespace {

constexpr const char* kShowSpeech = "ShowSpeech";
constexpr const char* kHideSpeech = "HideSpeech";

void SetInteractable(engine::Node& node, bool interactable) {
    if (auto* button = node.GetComponent<engine::Button>()) button->SetInteractable(interactable);
}

}  // namespace

void SpeechBubble::StartShowSpeech(int value) {
    StartRoutine(kShowSpeech, ShowSpeech(value));
}

void SpeechBubble::StartHideSpeech() {
    StartRoutine(kHideSpeech, HideSpeech());
}

engine::Routine SpeechBubble::ShowSpeech(int value) {
    // The customer speaks: a short blip as the bubble grows with the words.
    GetEngine().Sound().Play(engine::SoundCue::CustomerBlip);
    engine::TweenEngine& tweens = GetEngine().Tweens();
    if (IsRoutineRunning(kHideSpeech)) {
        // The hide is cut short: its buttons end as it would have left them.
        StopRoutine(kHideSpeech);
        for (const engine::Ref<engine::Node>& ref : buttons) {
            engine::Node* button = ref.Get();
            if (button == nullptr) continue;
            tweens.Kill(button->GetTransform());
            button->GetTransform().SetLocalScale(engine::Vec3(0.0f));
            Extensions::Hide(*button);
        }
    }
    // Needed even when no hide routine is running: HideSpeech ends without waiting for the
    // bubble's shrink, which could still be pulling the scale towards 0.
    tweens.Kill(GetTransform());
    co_await engine::tweens::Scale(GetTransform(), 1.0f, kBubbleGrowSeconds)
        .SetEase(engine::Ease::OutBack);

    // The sign is tested before the cast, since -1 would turn into a huge index; with three
    // buttons, 3 also ends here.
    if (value < 0 || static_cast<std::size_t>(value) >= buttons.size()) co_return;
    engine::Node* button = buttons[static_cast<std::size_t>(value)].Get();
    if (button == nullptr) co_return;
    engine::Transform& transform = button->GetTransform();
    tweens.Kill(transform);
    transform.SetLocalScale(engine::Vec3(0.0f));
    Extensions::Show(*button);
    SetInteractable(*button, true);
    engine::tweens::Scale(transform, 1.0f, kButtonPopSeconds).SetEase(engine::Ease::OutBack);
}

engine::Routine SpeechBubble::HideSpeech() {
    // Stopped first, or a show still waiting for the bubble to grow could go on and pop a button
    // in during the shrink.
    StopRoutine(kShowSpeech);
    engine::TweenEngine& tweens = GetEngine().Tweens();
    tweens.Kill(GetTransform());

    engine::TweenHandle last;
    for (const engine::Ref<engine::Node>& ref : buttons) {
        engine::Node* button = ref.Get();
        if (button == nullptr) continue;
        SetInteractable(*button, false);
        tweens.Kill(button->GetTransform());
        last = engine::tweens::Scale(button->GetTransform(), 0.0f, kButtonShrinkSeconds)
                   .SetEase(engine::Ease::InBack);
    }
    // All button tweens start together and last equally long, so waiting for the last one started
    // covers the others.
    co_await last;

    for (const engine::Ref<engine::Node>& ref : buttons) {
        if (engine::Node* button = ref.Get()) Extensions::Hide(*button);
    }
    engine::tweens::Scale(GetTransform(), 0.0f, kBubbleShrinkSeconds).SetEase(engine::Ease::InBack);
}

}  // namespace game
