#pragma once

namespace render::shaders {

// Up to this many directional lights are summed by the lit shader; more are ignored.
inline constexpr int kMaxLights = 4;

// Meshes: position, normal and texture coordinate per vertex (locations 0, 1, 2).
// Lit: albedo (texture times "_Color") times (ambient + the sum of the lights' Lambert
// terms), plus "_EmissionColor". uLit = 0 draws albedo alone (Unlit); uOpaque = 1 writes
// alpha 1 (opaque queue), 0 keeps albedo alpha for blending.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uTextureTransform;  // xy scale, zw offset
out vec3 vNormal;
out vec2 vUv;
invariant gl_Position;  // extra layers must land on exactly their base's depth
void main() {
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uMainTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[4];  // the way each light travels, unit length
uniform vec3 uLightColor[4];      // colour times intensity
uniform int uLit;
uniform float uOpaque;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uMainTexture, vUv) * uColor;
    vec3 light = vec3(1.0);
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
        }
    }
    fragColor = vec4(albedo.rgb * light + uEmission, mix(albedo.a, 1.0, uOpaque));
}
)";

// Geometry built on the CPU each frame (lines, sprites, particles, the user interface):
// position, texture coordinate and colour per vertex (locations 0, 1, 2), unlit.
// uDistanceField = 1 reads the texture's alpha as a signed distance (0.5 on the outline)
// and draws the inside antialiased over about one screen pixel: the glyph atlas.
inline constexpr const char* kStreamVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

inline constexpr const char* kStreamFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uDistanceField;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    if (uDistanceField != 0) {
        float d = texel.a;
        float w = max(fwidth(d) * 0.7, 1.0e-4);
        fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
    } else {
        fragColor = texel * vColor;
    }
}
)";

}  // namespace render::shaders
