#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace render {

// Turns its node about an axis of its own at a steady rate, every update (game time).
class Spinner final : public engine::Component {
public:
    Spinner(engine::Vec3 axis, float degreesPerSecond)
        : axis_(axis), degreesPerSecond_(degreesPerSecond) {}

    void OnUpdate() override;

private:
    engine::Vec3 axis_;
    float degreesPerSecond_;
};

}  // namespace render
