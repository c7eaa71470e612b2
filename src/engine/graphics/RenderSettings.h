#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

// The sky: a gradient by the height of the direction looked in, from the bottom colour
// straight down through the horizon colour to the top colour straight up. With s the
// sine of the elevation (the direction's y), the colour is horizon + (top - horizon) x
// (1 - (1 - s)^3) above the horizon and horizon + (bottom - horizon) x (1 - (1 + s)^3)
// below it, so it changes fastest near the horizon.
struct SkyGradient {
    Color top{0.24f, 0.50f, 0.86f, 1.0f};
    Color horizon{0.78f, 0.88f, 0.96f, 1.0f};
    Color bottom{0.30f, 0.42f, 0.52f, 1.0f};

    // The gradient's colour for a direction (need not be unit length; zero reads as the
    // horizon).
    Color At(Vec3 direction) const;
};

// Distance fog: what lies farther than `startDistance` metres from the camera's eye
// blends linearly towards `color`, reaching it at `endDistance` (share = clamp((d -
// start) / (end - start), 0, 1) x maximum). The sky itself is not fogged: match the fog
// colour to the sky's horizon for a seamless edge of the world.
struct DistanceFog {
    Color color{0.78f, 0.88f, 0.96f, 1.0f};
    float startDistance = 20.0f;
    float endDistance = 80.0f;
    float maximum = 1.0f;  // share at and beyond the end, 0 to 1

    // The share of fog colour at `distance` metres: 0 before the start, rising linearly
    // to `maximum` at the end (an end at or before the start is a sharp step there).
    float Share(float distance) const;
};

// Scene-wide look, one per scene (on any node): the ambient colour that lit materials
// receive from every side, the sky drawn where nothing else is (in place of the camera's
// clear colour) and distance fog. Sky and fog are off until switched on. A scene
// without settings uses the defaults below.
class RenderSettings final : public Component {
public:
    static constexpr Color kDefaultAmbient{0.36f, 0.40f, 0.46f, 1.0f};

    // The first active and enabled settings of the scene, or nullptr.
    static const RenderSettings* Find(const Scene& scene);
    // The ambient colour of the scene's settings, or kDefaultAmbient without any.
    static Color Ambient(const Scene& scene);

    Color AmbientColor() const { return ambientColor_; }
    void SetAmbientColor(Color color) { ambientColor_ = color; }

    bool SkyEnabled() const { return skyEnabled_; }
    void SetSkyEnabled(bool on) { skyEnabled_ = on; }
    const SkyGradient& Sky() const { return sky_; }
    void SetSky(const SkyGradient& sky) { sky_ = sky; }

    bool FogEnabled() const { return fogEnabled_; }
    void SetFogEnabled(bool on) { fogEnabled_ = on; }
    const DistanceFog& Fog() const { return fog_; }
    void SetFog(const DistanceFog& fog) { fog_ = fog; }

private:
    Color ambientColor_ = kDefaultAmbient;
    bool skyEnabled_ = false;
    SkyGradient sky_;
    bool fogEnabled_ = false;
    DistanceFog fog_;
};

}  // namespace engine
