/*
 * Picks the scene's main camera and turns a camera's settings into view and projection matrices,
 * which WorldToScreenPoint chains to map a world point to pixels. The setters store values
 * unchecked, so limits are applied here on each call.
 */
#include "engine/graphics/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

Camera* Camera::Main(const Scene& scene) {
    Camera* best = nullptr;
    scene.ForEach<Camera>([&best](Camera& camera) {
        if (best == nullptr || camera.Depth() > best->Depth()) best = &camera;
    });
    return best;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const Mat4 rotation = glm::mat4_cast(glm::conjugate(t.Rotation()));
    // Gives rotation * translation: a point is first moved relative to the camera, then turned by
    // the inverse rotation.
    return glm::translate(rotation, -t.Position());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    const float a = aspect > 0.0f && std::isfinite(aspect) ? aspect : 1.0f;
    // std::max(NaN, 0.001f) would return NaN, hence the separate finiteness test.
    const float nearPlane = std::isfinite(nearClip_) ? std::max(nearClip_, 0.001f) : 0.3f;
    const float farPlane =
        std::isfinite(farClip_) ? std::max(farClip_, nearPlane + 0.001f) : nearPlane + 1000.0f;
    if (orthographic_) {
        const float h = std::abs(orthographicSize_);
        return glm::orthoLH_NO(-h * a, h * a, -h, h, nearPlane, farPlane);
    }
    const float fov = std::isfinite(fieldOfView_) ? std::clamp(fieldOfView_, 1.0f, 179.0f) : 60.0f;
    return glm::perspectiveLH_NO(glm::radians(fov), a, nearPlane, farPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const {
    const float width = static_cast<float>(std::max(1, screenWidth));
    const float height = static_cast<float>(std::max(1, screenHeight));
    const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix(width / height) * view;
    // Keeps the divide finite for a point in the camera's own plane, where the perspective w is 0.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vec2 ndc{clip.x / w, clip.y / w};
    // An ndc.x of 0.5 on a width of 800 gives 0.75 * 800 = 600.
    return {(ndc.x * 0.5f + 0.5f) * width, (ndc.y * 0.5f + 0.5f) * height, view.z};
}

}  // namespace engine
