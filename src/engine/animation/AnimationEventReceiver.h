#pragma once

#include <string_view>

namespace engine {

// Implemented by components that react to animation events. When playback of a clip
// passes one of its events, the node's Animator calls OnAnimationEvent(name) on every
// component of its own node that derives from this (enabled or not, in component
// order), in the animation phase of Engine::Step, after the frame's pose is written.
// A handler may play states, show or hide nodes and request destruction; it must not
// keep `name` beyond the call.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(std::string_view name) = 0;
};

}  // namespace engine
