#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

enum class LightType {
    Directional,  // parallel light along the node's forward (+z) axis, like the sun
};

// A light of the scene. Lit materials take the sum of every active and enabled light
// plus the scene's ambient colour (RenderSettings).
class Light final : public Component {
public:
    LightType Type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // Multiplies the colour; 0 switches the light off, 1 is the colour as it is.
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }

    // The direction the light travels in world space (unit length).
    Vec3 Direction() const;

private:
    LightType type_ = LightType::Directional;
    Color color_{1.0f, 0.957f, 0.839f, 1.0f};  // warm daylight
    float intensity_ = 1.0f;
};

}  // namespace engine
