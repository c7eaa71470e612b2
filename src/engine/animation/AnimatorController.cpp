/*
 * Builds a controller by appending layers and states, so an index once returned keeps its meaning:
 * nothing here removes or reorders them. Calls depend on order, since a layer must exist before a
 * state can go on it, and a state before it can be made the default. Input that fails a check adds
 * a sentence to problems_ instead of throwing, and FindState serves both the duplicate check and
 * the default-state check.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {
    // Layer 0 thus exists from the start, which the default layer argument of 0 relies on.
    layers_.push_back(AnimatorLayer{"Base Layer", ""});
}

void AnimatorController::Problem(std::string sentence) {
    problems_.push_back("controller '" + name_ + "': " + std::move(sentence));
}

int AnimatorController::AddLayer(std::string name) {
    layers_.push_back(AnimatorLayer{std::move(name), ""});
    return static_cast<int>(layers_.size()) - 1;
}

AnimatorController& AnimatorController::AddState(AnimatorState state) {
    if (state.name.empty()) {
        Problem("a state without a name is left out");
        return *this;
    }
    // Has to come before the duplicate check: FindState reads a negative layer as all layers, and
    // the message there indexes layers_ directly.
    if (state.layer < 0 || state.layer >= static_cast<int>(layers_.size())) {
        Problem("state '" + state.name + "' is on layer " + std::to_string(state.layer) +
                ", which does not exist; it is left out");
        return *this;
    }
    if (FindState(state.name, state.layer) >= 0) {
        Problem("state '" + state.name + "' is given twice on layer '" +
                layers_[static_cast<std::size_t>(state.layer)].name +
                "'; the later one is left out");
        return *this;
    }
    // NaN is caught by isfinite, as it would slip past the comparison with 0.
    if (!std::isfinite(state.speed) || state.speed < 0.0f) {
        Problem("state '" + state.name + "' has speed " + std::to_string(state.speed) +
                ", which is not a speed of 0 or more; it plays at speed 1");
        state.speed = 1.0f;
    }
    AnimatorLayer& layer = layers_[static_cast<std::size_t>(state.layer)];
    // The name has to be copied before the state is moved away below.
    if (layer.defaultState.empty()) layer.defaultState = state.name;
    states_.push_back(std::move(state));
    return *this;
}

AnimatorController& AnimatorController::AddState(std::string name, AnimationClipPtr clip,
                                                 int layer) {
    AnimatorState state;
    state.name = std::move(name);
    state.clip = std::move(clip);
    state.layer = layer;
    return AddState(std::move(state));
}

bool AnimatorController::SetDefaultState(std::string_view stateName, int layer) {
    if (layer < 0 || layer >= static_cast<int>(layers_.size()) || FindState(stateName, layer) < 0) {
        Problem("layer " + std::to_string(layer) + " has no state '" + std::string(stateName) +
                "' to start in; its default state stays as it was");
        return false;
    }
    layers_[static_cast<std::size_t>(layer)].defaultState = std::string(stateName);
    return true;
}

int AnimatorController::FindState(std::string_view stateName, int layer) const {
    // Layer order first, so that -1 finds the state on the first layer holding it.
    const int layerCount = static_cast<int>(layers_.size());
    const int first = layer < 0 ? 0 : layer;
    // A layer past the end gives an empty range: with 2 layers, layer 5 makes first 5 and last 1,
    // so the loop is skipped and the result is -1.
    const int last = layer < 0 ? layerCount - 1 : std::min(layer, layerCount - 1);
    for (int l = first; l <= last; ++l) {
        for (std::size_t i = 0; i < states_.size(); ++i) {
            if (states_[i].layer == l && states_[i].name == stateName) return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<AnimationClipPtr> AnimatorController::Clips() const {
    std::vector<AnimationClipPtr> clips;
    for (const AnimatorState& state : states_) {
        if (state.clip && std::find(clips.begin(), clips.end(), state.clip) == clips.end()) {
            clips.push_back(state.clip);
        }
    }
    return clips;
}

}  // namespace engine
