/*
 * Derives a light's world direction and its power-of-two shadow resolution.
 */
#include "engine/graphics/Light.h"

#include "engine/scene/Transform.h"

namespace engine {

Vec3 Light::Direction() const {
    return glm::normalize(GetTransform().Forward());
}

int Light::ClampedShadowResolution() const {
    // Doubling from 256, 1000 gives 1024 and 5000 gives 4096.
    int texels = kMinShadowResolution;
    while (texels < shadowResolution_ && texels < kMaxShadowResolution) texels *= 2;
    return texels;
}

}  // namespace engine
