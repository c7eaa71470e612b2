#pragma once

#include <string_view>

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/scene/Component.h"

namespace game {

// The player character's relay of the throw: sits on the node of the manager's
// characterAnimator, whose "ThrowMagnet" clip carries the animation event "TriggerThrow"
// at the moment the magnet leaves the hand. The event calls TriggerThrow, which hands
// the moment to the throwing stage (Manager.progresses[0]).
class Character final : public engine::Component, public engine::AnimationEventReceiver {
public:
    static constexpr std::string_view kTriggerThrowEvent = "TriggerThrow";

    // Calls MagnetThrow on the throwing stage; nothing when progresses[0] is not one.
    void TriggerThrow();

    void OnAnimationEvent(std::string_view name) override;
};

}  // namespace game
