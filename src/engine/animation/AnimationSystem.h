#pragma once

#include <cstddef>
#include <vector>

#include "engine/runtime/EngineSystem.h"
#include "engine/scene/Ref.h"

namespace engine {

class Animator;
class Engine;

// Samples every animator once per frame in the animation phase of Engine::Step
// (phase 7). Animators register themselves while they are enabled on an active node;
// the system keeps them as checked handles in the order they registered, so a
// destroyed animator is dropped (never reached) and the list is not searched for or
// rebuilt per frame. Animators that register during a pass (shown by an animation event,
// say) are first sampled in the next frame.
class AnimationSystem final : public EngineSystem {
public:
    // The engine's animation system; the first call adds it to the engine.
    static AnimationSystem& Of(Engine& engine);

    // Advances and samples every registered animator by the frame's game time.
    void OnAnimate(Engine& engine) override;
    void OnSceneUnloaded(Engine& engine) override;

    // Advances and samples every registered animator that is enabled on an active node
    // by dtSeconds of game time, in registration order. A call from inside a pass (an
    // animation event handler, say) does nothing.
    void Animate(float dtSeconds);

    // Animators registered and not destroyed.
    std::size_t AnimatorCount() const;

private:
    friend class Animator;

    void Register(Animator& animator);
    void Unregister(Animator& animator);

    std::vector<Ref<Animator>> animators_;  // none where one left; compacted after a pass
    bool animating_ = false;
};

}  // namespace engine
