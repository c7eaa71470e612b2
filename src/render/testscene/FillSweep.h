#pragma once

#include "engine/scene/Component.h"

namespace render {

// Swings the fill amount of the Image on its node between 0 and 1 and back, once every
// `periodSeconds` of game time.
class FillSweep final : public engine::Component {
public:
    explicit FillSweep(float periodSeconds) : periodSeconds_(periodSeconds) {}

    void OnUpdate() override;

private:
    float periodSeconds_;
};

}  // namespace render
