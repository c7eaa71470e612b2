/*
 * Computes sky colour and fog share from plain values, and finds a scene's settings or falls back
 * to the default ambient colour.
 */
#include "engine/graphics/RenderSettings.h"

#include <cmath>

#include "engine/scene/Scene.h"

namespace engine {

Color SkyGradient::At(Vec3 direction) const {
    const float length = glm::length(direction);
    const float s = length > 0.0f && std::isfinite(length) ? direction.y / length : 0.0f;
    const float away = 1.0f - std::abs(s);
    // With s = 0.5, away is 0.5 and t = 1 - 0.125 = 0.875.
    const float t = 1.0f - away * away * away;
    const Color& end = s >= 0.0f ? top : bottom;
    return horizon + (end - horizon) * t;
}

float DistanceFog::Share(float distance) const {
    const float most = Clamp01(maximum);
    // Negated so that a NaN bound also takes the step, and the division below only sees a positive
    // span.
    if (!(endDistance > startDistance)) return distance >= startDistance ? most : 0.0f;
    return Clamp01((distance - startDistance) / (endDistance - startDistance)) * most;
}

const RenderSettings* RenderSettings::Find(const Scene& scene) {
    return scene.FindFirst<RenderSettings>();
}

Color RenderSettings::Ambient(const Scene& scene) {
    const RenderSettings* settings = Find(scene);
    return settings != nullptr ? settings->AmbientColor() : kDefaultAmbient;
}

}  // namespace engine
