/*
 * Keeps the list of registered animators and ticks the active ones once per pass. Unregister only
 * empties a handle, so an animator that leaves in mid-pass does not shift the others; the empty
 * handles are erased after the walk or when a scene unloads. While animating_ is set, a nested
 * Animate returns at once.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/runtime/Engine.h"

namespace engine {

AnimationSystem& AnimationSystem::Of(Engine& engine) {
    if (AnimationSystem* system = engine.FindSystem<AnimationSystem>()) return *system;
    return engine.AddSystem(std::make_unique<AnimationSystem>());
}

void AnimationSystem::OnAnimate(Engine& engine) {
    Animate(engine.GetTime().deltaTime);
}

void AnimationSystem::OnSceneUnloaded(Engine& /*engine*/) {
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

void AnimationSystem::Animate(float dtSeconds) {
    if (animating_) return;
    animating_ = true;
    // Animators may register or leave during the pass: walk the ones present at its
    // start by index; those that left read as none.
    const std::size_t count = animators_.size();
    // An index stays usable when Register grows the vector during a Tick, where an iterator could
    // be left dangling.
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = animators_[i].Get();
        if (animator != nullptr && animator->IsActiveAndEnabled()) animator->Tick(dtSeconds);
    }
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    animating_ = false;
}

std::size_t AnimationSystem::AnimatorCount() const {
    return static_cast<std::size_t>(
        std::count_if(animators_.begin(), animators_.end(),
                      [](const Ref<Animator>& a) { return static_cast<bool>(a); }));
}

void AnimationSystem::Register(Animator& animator) {
    const Ref<Animator> ref(animator);
    // Registering twice must not add a second handle, or the animator would advance twice per
    // frame.
    if (std::find(animators_.begin(), animators_.end(), ref) == animators_.end()) {
        animators_.push_back(ref);
    }
}

void AnimationSystem::Unregister(Animator& animator) {
    for (Ref<Animator>& ref : animators_) {
        if (ref == &animator) ref.Reset();
    }
}

}  // namespace engine
