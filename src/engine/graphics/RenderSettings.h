#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

// Scene-wide look of the lighting, one per scene (on any node): the ambient colour
// that lit materials receive from every side. A scene without one uses the defaults
// below.
class RenderSettings final : public Component {
public:
    static constexpr Color kDefaultAmbient{0.36f, 0.40f, 0.46f, 1.0f};

    // The first active and enabled settings of the scene, or nullptr.
    static const RenderSettings* Find(const Scene& scene);
    // The ambient colour of the scene's settings, or kDefaultAmbient without any.
    static Color Ambient(const Scene& scene);

    Color AmbientColor() const { return ambientColor_; }
    void SetAmbientColor(Color color) { ambientColor_ = color; }

private:
    Color ambientColor_ = kDefaultAmbient;
};

}  // namespace engine
