#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/flow/SceneCheck.h"

namespace engine {
class Text;
}

namespace game {

// Shows the frame rate in a text label: on every frame whose unscaled time (seconds
// since start, ignoring the time scale) is past _timer, the label reads "FPS: "
// followed by 1 / (the unscaled length of the last frame) with the fraction dropped,
// and _timer moves to that time plus _hudRefreshRate. A frame of length 0 says nothing
// about the rate: it skips the refresh, which then comes with the next frame that has
// a length. Rates beyond the integers show the largest one.
class FpsCounter final : public engine::Component, public SceneChecked {
public:
    engine::Ref<engine::Text> _fpsText;  // where the rate is written
    float _hudRefreshRate = 1.0f;        // seconds between two refreshes
    float _timer = 0.0f;                 // unscaled time of the next refresh, seconds

    void OnUpdate() override;
    void CheckScene(std::vector<std::string>& faults) const override;
};

}  // namespace game
