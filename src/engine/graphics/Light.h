#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

enum class LightType {
    Directional,  // parallel light along the node's forward (+z) axis, like the sun
};

// Where a light's shadow map lies: a sphere the map covers, in world metres. Shadows fall
// on what lies inside it; casters outside it towards the light still cast into it.
struct ShadowArea {
    Vec3 centre{0.0f};
    float radius = 10.0f;
};

// A light of the scene. Lit materials take the sum of every active and enabled light
// plus the scene's ambient colour (RenderSettings).
//
// Shadows: the first active, enabled light with shadows on (in scene order) casts them,
// one shadow map; other lights light without shadows. The map covers Area() when one is
// set, otherwise the camera's view out to ShadowDistance(). Opaque meshes cast (unless
// their renderer says not to), lit surfaces receive. Values outside the ranges given
// read as the nearest sound value where the renderer uses them.
class Light final : public Component {
public:
    static constexpr int kMinShadowResolution = 256;
    static constexpr int kMaxShadowResolution = 4096;

    LightType Type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // Multiplies the colour; 0 switches the light off, 1 is the colour as it is.
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }

    // The direction the light travels in world space (unit length).
    Vec3 Direction() const;

    bool CastsShadows() const { return castsShadows_; }
    void SetCastsShadows(bool on) { castsShadows_ = on; }
    // How much of this light a shadow takes away, 0 (none) to 1 (all: ambient only).
    float ShadowStrength() const { return shadowStrength_; }
    void SetShadowStrength(float share) { shadowStrength_ = share; }
    // Half the width of a shadow's soft edge in metres (0 or more). Up to a texel of the
    // map (2 x the area's radius / the resolution metres) the renderer draws the edge
    // of a single filtered comparison, about a texel wide; beyond that it filters twice
    // as much, up to about two texels apart, which costs a software rasteriser about a
    // millisecond a frame over a whole screen. Where a texel of half the resolution is
    // still within half the softness, the map is drawn at half the resolution.
    float ShadowSoftness() const { return shadowSoftness_; }
    void SetShadowSoftness(float metres) { shadowSoftness_ = metres; }
    // Offsets against self-shadowing (acne), in metres, 0 or more: towards the light
    // (depth) and along the receiving surface's normal. Each grows the gap between an
    // object and the start of its shadow, so keep them small (peter-panning).
    float ShadowBias() const { return shadowBias_; }
    void SetShadowBias(float metres) { shadowBias_ = metres; }
    float ShadowNormalBias() const { return shadowNormalBias_; }
    void SetShadowNormalBias(float metres) { shadowNormalBias_ = metres; }
    // Texels along each side of the square shadow map, a power of two from
    // kMinShadowResolution to kMaxShadowResolution (others read as the next one up,
    // held to that range: ClampedShadowResolution).
    int ShadowResolution() const { return shadowResolution_; }
    void SetShadowResolution(int texels) { shadowResolution_ = texels; }
    int ClampedShadowResolution() const;
    // The fixed area the map covers, or none: the camera's view from its near plane out
    // to ShadowDistance() metres (more than 0).
    const std::optional<ShadowArea>& Area() const { return shadowArea_; }
    void SetShadowArea(ShadowArea area) { shadowArea_ = area; }
    void ClearShadowArea() { shadowArea_.reset(); }
    float ShadowDistance() const { return shadowDistance_; }
    void SetShadowDistance(float metres) { shadowDistance_ = metres; }

private:
    LightType type_ = LightType::Directional;
    Color color_{1.0f, 0.957f, 0.839f, 1.0f};  // warm daylight
    float intensity_ = 1.0f;
    bool castsShadows_ = false;
    float shadowStrength_ = 0.8f;
    float shadowSoftness_ = 0.02f;  // within a texel of the usual maps: the cheap filter
    float shadowBias_ = 0.01f;
    float shadowNormalBias_ = 0.02f;
    int shadowResolution_ = 1024;
    std::optional<ShadowArea> shadowArea_;
    float shadowDistance_ = 30.0f;
};

}  // namespace engine
