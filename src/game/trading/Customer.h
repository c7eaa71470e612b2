#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
}

namespace game {

// A customer figure of the trading stage that can put on a random look: one of its two
// idle animations ("Idle1", "Idle2" on the Animator of its own node) and one head, one
// eye and one sweater variant. It decides nothing about the trade; the trading stage
// calls Randomise and moves the figure.
class Customer final : public engine::Component {
public:
    std::vector<engine::Ref<engine::Node>> headObjects;     // exactly one shown after Randomise
    std::vector<engine::Ref<engine::Node>> eyeObjects;      // exactly one shown after Randomise
    std::vector<engine::Ref<engine::Node>> sweaterObjects;  // exactly one shown after Randomise

    // Changes the look at once, with four draws from the engine's generator in this
    // order: the idle state (1 or 2), then the head, the eye and the sweater, each
    // uniform over its array. Every variant is hidden first. An empty array shows nothing
    // of its kind (a fault of the scene, named by the trading stage's scene check).
    void Randomise();

    static constexpr const char* kIdleStatePrefix = "Idle";
};

}  // namespace game
