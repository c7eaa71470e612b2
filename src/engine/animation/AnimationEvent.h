#pragma once

#include <string>

namespace engine {

// A moment in a clip at which the animator calls OnAnimationEvent(name) on every
// component of the animated node that is an AnimationEventReceiver.
struct AnimationEvent {
    float time = 0.0f;  // seconds from the start of the clip, 0 to the clip's length
    std::string name;
};

}  // namespace engine
