#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorLayer.h"
#include "engine/animation/AnimatorState.h"

namespace engine {

// An animation controller asset: named states (each a clip with a speed and an
// optional follow-on state) on one or more layers, and each layer's default state.
// Built once, then handed to animators as AnimatorControllerPtr; an Animator reads it
// when it is given the controller and keeps what it needs, so later changes to a
// controller reach an animator only through another SetController.
//
// Content checks: a state with an empty name, a name its layer already has, or a layer
// that does not exist is left out; a speed that is negative or not finite becomes 1; a
// default state the layer does not have is ignored. Each is recorded as a sentence in
// Problems(), which an Animator writes to the engine's log.
class AnimatorController {
public:
    // Starts with one layer, "Base Layer".
    explicit AnimatorController(std::string name = "Controller");

    const std::string& Name() const { return name_; }

    // Adds a layer after the existing ones and returns its index.
    int AddLayer(std::string name);
    // Adds a state; the first state added to a layer becomes its default state.
    AnimatorController& AddState(AnimatorState state);
    // Shorthand for a state with the given clip, speed 1, no follow-on state.
    AnimatorController& AddState(std::string name, AnimationClipPtr clip, int layer = 0);
    // Returns false (recorded as a problem) when the layer has no such state.
    bool SetDefaultState(std::string_view stateName, int layer = 0);

    const std::vector<AnimatorLayer>& Layers() const { return layers_; }
    // Every state in the order added.
    const std::vector<AnimatorState>& States() const { return states_; }
    // Index into States() of the state with this name on `layer`, or on the first layer
    // holding it when layer is -1; -1 when there is none.
    int FindState(std::string_view stateName, int layer = -1) const;
    // Every clip the states use, in the order of the states, each clip object once.
    std::vector<AnimationClipPtr> Clips() const;

    const std::vector<std::string>& Problems() const { return problems_; }

private:
    void Problem(std::string sentence);

    std::string name_;
    std::vector<AnimatorLayer> layers_;
    std::vector<AnimatorState> states_;
    std::vector<std::string> problems_;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
