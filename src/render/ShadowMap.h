#pragma once

#include <epoxy/gl.h>

#include <string>

#include "engine/core/Math.h"
#include "engine/graphics/Light.h"
#include "render/ShaderProgram.h"

namespace render {

// What the camera sees, for fitting the sun's shadow map to it.
struct ViewVolume {
    engine::Vec3 eye{0.0f};
    engine::Vec3 forward{0.0f, 0.0f, 1.0f};
    bool orthographic = false;
    float fieldOfViewDegrees = 60.0f;  // vertical
    float aspect = 1.0f;               // width / height
    float nearClip = 0.3f;
    float orthographicSize = 5.0f;  // half height in metres
};

// Where the shadow map lies for one frame: an orthographic view along the light that
// covers a sphere of the scene, its centre snapped to whole texels across the light so
// that a moving camera does not make shadow edges crawl.
struct ShadowView {
    engine::Mat4 lightViewProjection{1.0f};  // world to clip space of the depth pass
    engine::Mat4 lookup{1.0f};               // world to map coordinates: x, y and depth from 0 to 1
    float texelUv = 0.0f;                    // one texel in map coordinates
    float depthRange = 0.0f;                 // metres from depth 0 to depth 1
};

// The sphere that holds the camera's view from its near plane out to `distance` metres
// (the far end of a perspective view, or the box of an orthographic one). It depends only
// on the camera's shape, not on where it looks, so its size never changes as it turns.
engine::ShadowArea ViewShadowArea(const ViewVolume& view, float distance);

// The shadow view along `lightDirection` (the way the light travels; unit length) that
// covers `area` with a map of `resolution` texels a side. Casters between the light and
// the area are drawn with depth clamping, so they still cast into it.
ShadowView FitShadowView(engine::Vec3 lightDirection, const engine::ShadowArea& area,
                         int resolution);

// The sun's shadow map: a square depth texture compared on sampling (linear filtering
// gives each lookup a 2 x 2 comparison), and the depth-only program that fills it.
// Current context needed for every call, destruction included.
class ShadowMap {
public:
    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    bool Initialise(std::string& error);

    // Binds the map's framebuffer (sized to `resolution` texels, reallocated only when that
    // changes), clears it and sets up the depth-only program with `view`. The caller then
    // draws the casters' instances (attribute 0 positions, 3 to 6 model matrices).
    void Begin(int resolution, const ShadowView& view);
    // Puts back the framebuffer and viewport that were bound before Begin.
    void End();

    GLuint Texture() const { return texture_; }
    int Resolution() const { return resolution_; }

private:
    void Allocate(int resolution);

    ShaderProgram program_;
    GLint lightViewProjection_ = -1;
    GLuint framebuffer_ = 0;
    GLuint texture_ = 0;
    int resolution_ = 0;
    GLint previousFramebuffer_ = 0;
    GLint previousViewport_[4] = {0, 0, 0, 0};
};

}  // namespace render
