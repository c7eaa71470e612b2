#pragma once

namespace render::shaders {

// Up to this many directional lights are summed by the lit shader; more are ignored.
inline constexpr int kMaxLights = 4;

// Meshes: position, normal, texture coordinate and colour per vertex (locations 0, 1, 2,
// 10), and per instance the model matrix (locations 3 to 6, one column each) and the
// normal matrix (7 to 9).
//
// Albedo = texture x "_Color" x vertex colour; LitCoated (uKind 1) shows the under-surface
// (its own texture and colour) where the coat's alpha is below 1. Lit = albedo x (ambient
// + the lights' Lambert terms, the sun's times its shadow) + the sun's highlight
// (Blinn-Phong, "_SpecColor", "_Shininess"; on a coat only where the metal is bare),
// with the sky mirrored by "_Reflectivity" x Schlick's term at grazing angles (the sea),
// plus "_EmissionColor", then distance fog. "_BumpScale" ripples the normal by the
// brightness of the texture (the sea's drift). uLit = 0 draws albedo alone (Unlit, still
// fogged); uOpaque = 1 writes alpha 1 (opaque queue), 0 keeps alpha for blending, raised
// by what the surface mirrors and the highlight.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uTextureTransform;  // xy scale, zw offset
uniform vec4 uUnderTransform;    // the under-surface's texture, likewise
uniform mat4 uShadowMatrix;      // world to shadow-map texture coordinates and depth
uniform float uShadowNormalBias; // metres along the normal
out vec3 vNormal;
out vec2 vUv;
out vec2 vUnderUv;
out vec4 vColor;
out vec3 vWorld;
out vec3 vShadow;
invariant gl_Position;  // extra layers must land on exactly their base's depth
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
    vUnderUv = aUv * uUnderTransform.xy + uUnderTransform.zw;
    vColor = aColor;
    vWorld = world.xyz;
    float length2 = dot(vNormal, vNormal);
    vec3 n = length2 > 0.0 ? vNormal * inversesqrt(length2) : vec3(0.0);
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalBias, 1.0)).xyz;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec2 vUnderUv;
in vec4 vColor;
in vec3 vWorld;
in vec3 vShadow;
uniform sampler2D uMainTexture;       // unit 0
uniform sampler2D uUnderTexture;      // unit 1
uniform sampler2DShadow uShadowMap;   // unit 2
uniform vec4 uColor;
uniform vec4 uUnderColor;
uniform int uKind;                    // 0 plain, 1 coated
uniform vec3 uEmission;
uniform vec3 uSpecular;
uniform float uShininess;
uniform float uReflectivity;
uniform float uBump;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[4];  // the way each light travels, unit length
uniform vec3 uLightColor[4];      // colour times intensity
uniform int uShadowLight;         // index of the light that casts shadows, -1 for none
uniform vec4 uShadowParams;       // strength, filter step (texture units), depth bias, edge fade
uniform vec3 uEye;
uniform vec3 uViewForward;
uniform int uOrthographic;
uniform vec4 uFog;                // start, 1 / (end - start), maximum share (0: no fog)
uniform vec3 uFogColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform int uLit;
uniform float uOpaque;
out vec4 fragColor;

vec3 Sky(vec3 d) {
    float s = clamp(d.y, -1.0, 1.0);
    float away = 1.0 - abs(s);
    float t = 1.0 - away * away * away;
    return mix(uSkyHorizon, s >= 0.0 ? uSkyTop : uSkyBottom, t);
}

// Share of the sun that reaches this point: a tent filter over 3 x 3 bilinear
// comparisons (a soft edge some texels wide), fading to lit towards the map's rim.
float SunVisibility() {
    vec3 p = vShadow;
    vec2 rim = min(p.xy, 1.0 - p.xy);
    if (min(rim.x, rim.y) <= 0.0 || p.z >= 1.0) return 1.0;
    float depth = p.z - uShadowParams.z;
    float step = uShadowParams.y;
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float weight = float((2 - abs(x)) * (2 - abs(y)));
            sum += weight * texture(uShadowMap, vec3(p.xy + vec2(x, y) * step, depth));
        }
    }
    float visible = sum / 16.0;
    float fade = clamp(min(rim.x, rim.y) / uShadowParams.w, 0.0, 1.0);
    return mix(1.0, visible, uShadowParams.x * fade);
}

void main() {
    vec4 surface = texture(uMainTexture, vUv);
    vec4 coat = surface * uColor;
    vec4 albedo = coat;
    float bare = 1.0;
    if (uKind == 1) {
        vec4 under = texture(uUnderTexture, vUnderUv) * uUnderColor;
        bare = 1.0 - clamp(coat.a, 0.0, 1.0);
        albedo = vec4(mix(under.rgb, coat.rgb, coat.a), under.a);
    }
    albedo *= vColor;
    vec3 rgb = albedo.rgb;
    float alpha = albedo.a;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        if (uBump > 0.0) {
            float h = dot(surface.rgb, vec3(0.333333)) * uBump;
            vec3 dpdx = dFdx(vWorld);
            vec3 dpdy = dFdy(vWorld);
            vec3 r1 = cross(dpdy, n);
            vec3 r2 = cross(n, dpdx);
            float det = dot(dpdx, r1);
            vec3 gradient = sign(det) * (dFdx(h) * r1 + dFdy(h) * r2);
            vec3 bumped = abs(det) * n - gradient;
            if (dot(bumped, bumped) > 0.0) n = normalize(bumped);
        }
        vec3 v = uOrthographic != 0 ? -uViewForward : normalize(uEye - vWorld);
        vec3 light = uAmbient;
        vec3 highlight = vec3(0.0);
        bool shiny = dot(uSpecular, uSpecular) > 0.0;
        for (int i = 0; i < uLightCount; ++i) {
            vec3 l = -uLightDirection[i];
            float facing = dot(n, l);
            if (facing <= 0.0) continue;
            float visible = i == uShadowLight ? SunVisibility() : 1.0;
            light += uLightColor[i] * (facing * visible);
            if (shiny) {
                vec3 halfway = normalize(l + v);
                highlight += uLightColor[i] * (pow(max(dot(n, halfway), 0.0), uShininess) * visible);
            }
        }
        rgb = albedo.rgb * light;
        if (uReflectivity > 0.0) {
            float grazing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
            float g2 = grazing * grazing;
            float mirrored = clamp(uReflectivity * (0.02 + 0.98 * g2 * g2 * grazing), 0.0, 1.0);
            rgb = mix(rgb, Sky(reflect(-v, n)), mirrored);
            alpha = mix(alpha, 1.0, mirrored);
        }
        vec3 shine = highlight * uSpecular * bare;
        rgb += shine;
        alpha = clamp(alpha + max(shine.r, max(shine.g, shine.b)), 0.0, 1.0);
    }
    rgb += uEmission;
    float fog = clamp((length(uEye - vWorld) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    rgb = mix(rgb, uFogColor, fog);
    fragColor = vec4(rgb, mix(alpha, 1.0, uOpaque));
}
)";

// The sun's shadow map: depth only, the casters' instances as the meshes draw them.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// The sky: one triangle over the whole view at the far plane, drawn after the opaque
// meshes with depth test less-or-equal, so it fills exactly where nothing was drawn.
// Each pixel takes the gradient's colour for the direction it looks in.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = corner;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
out vec4 fragColor;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float s = d.y;
    float away = 1.0 - abs(s);
    float t = 1.0 - away * away * away;
    fragColor = vec4(mix(uSkyHorizon, s >= 0.0 ? uSkyTop : uSkyBottom, t), 1.0);
}
)";

// Geometry built on the CPU each frame (lines, sprites, particles, the user interface):
// position, texture coordinate and colour per vertex (locations 0, 1, 2), unlit.
// uDistanceField = 1 reads the texture's alpha as a signed distance (0.5 on the outline)
// and draws the inside antialiased over about one screen pixel: the glyph atlas. The
// scene's geometry is fogged as the meshes are (uFog as there; the interface leaves it
// zero: no fog).
inline constexpr const char* kStreamVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec4 uFog;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
    vFog = clamp((length(uEye - aPosition) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
}
)";

inline constexpr const char* kStreamFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform sampler2D uTexture;
uniform int uDistanceField;
uniform vec3 uFogColor;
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
    fragColor.rgb = mix(fragColor.rgb, uFogColor, vFog);
}
)";

}  // namespace render::shaders
