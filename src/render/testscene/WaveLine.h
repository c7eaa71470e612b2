#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace render {

// Moves the points of the LineRenderer on its node along a travelling sine wave every
// update: `points` points from `from` to `to` (world metres), `amplitude` metres up and
// down, one wave per `wavelength` metres.
class WaveLine final : public engine::Component {
public:
    WaveLine(engine::Vec3 from, engine::Vec3 to, int points, float amplitude, float wavelength)
        : from_(from), to_(to), points_(points), amplitude_(amplitude), wavelength_(wavelength) {}

    void OnCreate() override;
    void OnUpdate() override;

private:
    void Shape(float seconds);

    engine::Vec3 from_;
    engine::Vec3 to_;
    int points_;
    float amplitude_;
    float wavelength_;
};

}  // namespace render
