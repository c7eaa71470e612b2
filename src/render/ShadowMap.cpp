#include "render/ShadowMap.h"

#include <algorithm>
#include <cmath>

#include "render/ShaderSources.h"

namespace render {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

engine::ShadowArea ViewShadowArea(const ViewVolume& view, float distance) {
    const float nearPlane = std::max(view.nearClip, 0.0f);
    const float farPlane = std::max(distance, nearPlane + 0.01f);
    const float aspect = view.aspect > 0.0f ? view.aspect : 1.0f;
    if (view.orthographic) {
        const float h = std::abs(view.orthographicSize);
        const float along = 0.5f * (farPlane - nearPlane);
        const float radius = std::sqrt(along * along + h * h * (1.0f + aspect * aspect));
        return {view.eye + view.forward * (nearPlane + along), radius};
    }
    const float fov = std::clamp(view.fieldOfViewDegrees, 1.0f, 179.0f);
    const float tanY = std::tan(glm::radians(fov) * 0.5f);
    const float k2 = tanY * tanY * (1.0f + aspect * aspect);  // corner spread squared
    // The centre on the axis that is as far from the near corners as from the far
    // ones, unless that lies beyond the far plane (a wide view): then the far plane's
    // centre, whose sphere holds the whole slice.
    float centre = 0.5f * (farPlane + nearPlane) * (1.0f + k2);
    float radius = 0.0f;
    if (centre >= farPlane) {
        centre = farPlane;
        radius = farPlane * std::sqrt(k2);
    } else {
        const float back = farPlane - centre;
        radius = std::sqrt(back * back + farPlane * farPlane * k2);
    }
    return {view.eye + view.forward * centre, radius};
}

ShadowView FitShadowView(Vec3 lightDirection, const engine::ShadowArea& area, int resolution) {
    const float lengthOfDirection = glm::length(lightDirection);
    const Vec3 f = lengthOfDirection > 0.0f ? lightDirection / lengthOfDirection : Vec3(0, -1, 0);
    const Vec3 reference = std::abs(f.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    const Vec3 r = glm::normalize(glm::cross(reference, f));
    const Vec3 u = glm::cross(f, r);
    const float radius = std::max(area.radius, 0.01f);
    const float texels = static_cast<float>(std::max(resolution, 1));
    const float texel = 2.0f * radius / texels;  // metres

    // Light space: x along r, y along u, z along the light. Snapping the centre to whole
    // texels keeps every world point on the same spot of its texel from frame to frame.
    Vec3 centre{glm::dot(area.centre, r), glm::dot(area.centre, u), glm::dot(area.centre, f)};
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;

    // Rows r, u, f; then the box [-radius, radius] around the centre maps to [-1, 1].
    Mat4 lightView(1.0f);
    for (int i = 0; i < 3; ++i) {
        lightView[i][0] = r[i];
        lightView[i][1] = u[i];
        lightView[i][2] = f[i];
    }
    Mat4 toBox(1.0f);
    toBox[0][0] = toBox[1][1] = toBox[2][2] = 1.0f / radius;
    toBox[3] = Vec4(-centre / radius, 1.0f);

    ShadowView view;
    view.lightViewProjection = toBox * lightView;
    Mat4 toMap(0.5f);
    toMap[3] = Vec4(0.5f, 0.5f, 0.5f, 1.0f);
    view.lookup = toMap * view.lightViewProjection;
    view.texelUv = 1.0f / texels;
    view.depthRange = 2.0f * radius;
    return view;
}

ShadowMap::~ShadowMap() {
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_ != 0) glDeleteTextures(1, &texture_);
}

bool ShadowMap::Initialise(std::string& error) {
    if (!program_.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error)) {
        return false;
    }
    lightViewProjection_ = program_.Uniform("uLightViewProjection");
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // A 1 x 1 map at the far depth until a light casts: the program's shadow sampler
    // always has a depth texture to name.
    Allocate(1);
    const float far = 1.0f;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &far);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error =
            "the shadow map's framebuffer is incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

void ShadowMap::Allocate(int resolution) {
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, resolution, resolution, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    resolution_ = resolution;
}

void ShadowMap::Begin(int resolution, const ShadowView& view) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    if (resolution != resolution_) Allocate(resolution);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, resolution_, resolution_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Only faces towards the sun: half the work, and what stands behind a lit face is in
    // its shadow anyway. A single-sided quad turned away from the sun casts nothing.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_CLAMP);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);  // slopes facing away from the light need the most
    program_.Use();
    glUniformMatrix4fv(lightViewProjection_, 1, GL_FALSE, &view.lightViewProjection[0][0]);
}

void ShadowMap::End() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_DEPTH_CLAMP);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2],
               previousViewport_[3]);
}

}  // namespace render
