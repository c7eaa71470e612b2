#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>

#include "render/ShaderProgram.h"
#include "render/ShaderSources.h"

namespace engine {
class Log;
}

namespace render {

// What a lit surface needs of the mesh shader beyond light and albedo.
enum class MeshSurface : std::uint8_t {
    Plain,   // albedo x light
    Shiny,   // and the sun's highlight
    Mirror,  // and the sky mirrored at grazing angles, the normal rippled: the sea
    Coated,  // a coat over an under-surface, the highlight where it is bare
    Flat,    // Plain on a mesh of flat triangles: lit per vertex, the same pixels
    // Mirror where nothing but the sky lies under it: blended over the sky's colour in the
    // shader and written opaque, so the sky is not drawn there first.
    MirrorOverSky,
};

// How a lit surface reads the sun's shadow map.
enum class ShadowFilter : std::uint8_t {
    None,  // no shadows this frame
    Hard,  // one bilinear comparison: an edge about a texel wide
    Soft,  // two of them up to two texels apart: a wider edge, twice the reads
};

// Which program draws a mesh: textured or not, lit or not, its surface, how many lights
// it sums, whether the first of them is dimmed by the shadow map, and fog. Shadows and fog are
// chosen per draw: a mesh wholly outside the shadow map, or wholly nearer than the fog's start, is
// drawn by the variant without (the pixels come out the same, cheaper).
struct MeshVariant {
    bool lit = true;
    bool textured = true;  // false: the material has no "_MainTex" (white)
    MeshSurface surface = MeshSurface::Plain;
    ShadowFilter shadows = ShadowFilter::None;
    bool fog = false;
    int lights = 1;  // 0 to shaders::kMaxLights directional lights summed, the sun first

    // 0 to MeshPrograms::kCount - 1; unlit variants ignore surface, shadows and lights.
    int Index() const;
};

// The uniforms of one mesh program (-1 where a variant does without).
struct MeshUniforms {
    GLint viewProjection = -1, textureTransform = -1, underTransform = -1;
    GLint color = -1, underColor = -1, emission = -1, ambient = -1;
    GLint lightDirection = -1, lightColor = -1, opaque = -1;
    GLint specular = -1, shininess = -1, reflectivity = -1, bump = -1;
    GLint shadowMatrix = -1, shadowNormalBias = -1, shadowParams = -1;
    GLint eye = -1, viewForward = -1, orthographic = -1, fog = -1, fogColor = -1;
    GLint skyTop = -1, skyHorizon = -1, skyBottom = -1;
};

// The mesh shader's variants (ShaderSources.h: kMeshVertex), each built the first time a
// draw needs it and kept. Current context needed for every call, destruction included.
class MeshPrograms {
public:
    // Textured or not, each: 2 unlit (fog or not); lit: 5 surfaces x 3 shadow filters x
    // fog or not x 0 to kMaxLights lights.
    static constexpr int kSurfaces = 6;
    static constexpr int kPerTexturing = 2 + kSurfaces * 3 * 2 * (shaders::kMaxLights + 1);
    static constexpr int kCount = 2 * kPerTexturing;
    static constexpr GLint kMainTextureUnit = 0;
    static constexpr GLint kUnderTextureUnit = 1;
    static constexpr GLint kShadowMapUnit = 2;

    struct Program {
        ShaderProgram program;
        MeshUniforms uniforms;
        std::uint64_t frame = 0;  // the frame whose per-frame uniforms it holds
        int lights = 0;           // lights it sums (the length of its light arrays)
        bool vertexLit = false;   // lights per vertex (MeshSurface::Flat)
        // The material (and queue) whose uniforms it holds this frame: a run of draws of
        // one material sets them once.
        const void* material = nullptr;
        bool opaque = false;
        bool tried = false;
    };

    // Builds the plain lit and the unlit variants, so a driver that cannot build the
    // mesh shader is found at start.
    bool Initialise(std::string& error);
    // The variant's program, built now if it has not been; nullptr when it does not
    // build (logged once, naming the variant and the driver's reason).
    Program* Get(const MeshVariant& variant, engine::Log& log);

private:
    bool Build(const MeshVariant& variant, Program& program, std::string& error);

    std::array<Program, kCount> programs_;
};

}  // namespace render
