#include "engine/graphics/Light.h"

#include "engine/scene/Transform.h"

namespace engine {

Vec3 Light::Direction() const {
    return glm::normalize(GetTransform().Forward());
}

}  // namespace engine
