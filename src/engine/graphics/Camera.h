#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

// A view of the scene from the node's position along its forward (+z) axis, y up.
// The renderer draws the scene once per frame through Camera::Main.
class Camera final : public Component {
public:
    // The active and enabled camera of the highest depth in `scene` (the earliest made
    // among equals), or nullptr when there is none. Allocates nothing.
    static Camera* Main(const Scene& scene);

    // Vertical field of view in degrees, used while the camera is not orthographic;
    // values outside 1 to 179 are clamped into it where the projection is made.
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    // Distances of the near and far clipping planes in metres. The projection keeps
    // the near plane at least 0.001 and the far plane beyond it.
    float NearClip() const { return nearClip_; }
    float FarClip() const { return farClip_; }
    void SetNearClip(float metres) { nearClip_ = metres; }
    void SetFarClip(float metres) { farClip_ = metres; }
    void SetClipPlanes(float nearMetres, float farMetres) {
        nearClip_ = nearMetres;
        farClip_ = farMetres;
    }

    // Orthographic cameras show a box of 2 * OrthographicSize() metres in height.
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeightMetres) { orthographicSize_ = halfHeightMetres; }

    // The colour the frame is cleared to before the scene is drawn.
    Color ClearColor() const { return clearColor_; }
    void SetClearColor(Color color) { clearColor_ = color; }
    // Cameras of higher depth are drawn later (and win Main).
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }

    // World to view: the inverse of the node's world position and rotation (its scale
    // ignored). View space is left-handed like the world: x right, y up, +z ahead.
    Mat4 ViewMatrix() const;
    // View to clip space for an aspect ratio (width / height; not above 0 counts as 1),
    // with OpenGL's depth range (-1 at the near plane, +1 at the far plane).
    Mat4 ProjectionMatrix(float aspect) const;
    // A world point on a screen of the given pixel size: x and y in pixels from the
    // lower-left corner, z the distance in metres ahead of the camera. A point behind
    // the camera (z < 0) comes out mirrored in x and y by the perspective divide.
    Vec3 WorldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const;

private:
    float fieldOfView_ = 60.0f;
    float nearClip_ = 0.3f;
    float farClip_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    Color clearColor_{0.19f, 0.30f, 0.47f, 1.0f};
    float depth_ = 0.0f;
};

}  // namespace engine
