#include "engine/graphics/RenderSettings.h"

#include "engine/scene/Scene.h"

namespace engine {

const RenderSettings* RenderSettings::Find(const Scene& scene) {
    return scene.FindFirst<RenderSettings>();
}

Color RenderSettings::Ambient(const Scene& scene) {
    const RenderSettings* settings = Find(scene);
    return settings != nullptr ? settings->AmbientColor() : kDefaultAmbient;
}

}  // namespace engine
