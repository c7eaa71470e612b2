#pragma once

#include "engine/scene/Component.h"

namespace game {

// Turns a cloud layer about the vertical axis: every frame (not scaled by frame time,
// so at the requested 60 frames per second 0.6 degrees a second) turnValue grows by
// kStepDegrees and the node's local Euler angles become (0, turnValue, 0). The angle
// grows without wrapping.
class TurnClouds final : public engine::Component {
public:
    static constexpr float kStepDegrees = 0.01f;

    float turnValue = 0.0f;  // degrees, the current turn; the scene may start it elsewhere

    void OnUpdate() override;
};

}  // namespace game
