#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"
#include "game/flow/SceneCheck.h"

namespace game {

// Drifts the texture of a water surface. Before the first frame it takes the node's
// mesh renderer's own copy of its material (so neighbouring surfaces sharing the asset
// are untouched), draws a drift target of its own from the engine's generator (x, then
// y, each within [-0.1, 0.1] texture widths) and tweens the "_MainTex" offset there
// over 3 s, in-out sine, back and forth forever. The tween belongs to this component
// and ends with it.
class WaveCreator final : public engine::Component, public SceneChecked {
public:
    static constexpr float kDriftRange = 0.1f;    // texture widths either way
    static constexpr float kDriftSeconds = 3.0f;  // one way of the back-and-forth

    engine::MaterialPtr waterMaterial;  // replaced before the first frame

    // The drift target drawn before the first frame; (0, 0) before that.
    engine::Vec2 DriftTarget() const { return driftTarget_; }

    void OnStart() override;
    void OnDestroy() override;
    void CheckScene(std::vector<std::string>& faults) const override;

private:
    engine::Vec2 driftTarget_{0.0f};
    engine::TweenHandle drift_;
};

}  // namespace game
