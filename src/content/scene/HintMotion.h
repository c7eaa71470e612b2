#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace content {

// Shows a gesture on a hint: every frame while its node is shown, the RectTransform on the
// node glides from `from` to `to` (anchored positions, canvas units) over the first
// `moveShare` of each `periodSeconds` of game time and waits there for the rest, then
// starts again, like a finger repeating a swipe. Allocation-free; nothing runs while the
// hint is hidden.
class HintMotion final : public engine::Component {
public:
    engine::Vec2 from{0.0f};
    engine::Vec2 to{0.0f};
    float periodSeconds = 1.3f;
    float moveShare = 0.6f;

    void OnUpdate() override;
};

}  // namespace content
