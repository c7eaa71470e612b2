#pragma once

namespace render::shaders {

// Up to this many directional lights are summed by the lit shader; more are ignored.
inline constexpr int kMaxLights = 4;

// Meshes: position, normal, texture coordinate and colour per vertex (locations 0, 1, 2,
// 10), and per instance the model matrix (locations 3 to 6, one column each) and the
// normal matrix (7 to 9). The sources are bodies without a version line: each program
// is one variant, the version and its switches (#define NAME 1) put before the body,
// because the software rasteriser runs both sides of every branch, so what a draw does
// not need must not be in its program at all. Switches:
//   TEXTURED the material's "_MainTex" (else white, read from no texture at all: a
//            lookup saved per pixel, the same colours)
//   LIT      lighting (else albedo alone: Unlit), per pixel (PIXEL_LIGHT) or, for a mesh
//            whose triangles are flat (each one's three vertex normals equal) and a
//            plain surface, per vertex (VERTEX_LIGHT): the Lambert sum is then the same
//            over each triangle, so the vertex shader works it out, for the triangle's
//            front and its back, the sun's share apart where the shadow map dims it
//   LIGHTS   with LIT: how many directional lights are summed (0 to kMaxLights), each
//            written out on its own: a loop over a uniform count costs the software
//            rasteriser a masked loop and a gather of every light's uniforms per pixel
//   SHADOWS  the first light (the sun) dimmed by its shadow map: one bilinear
//            comparison, or with SOFT_SHADOWS two of them a filter step apart
//   FOG      distance fog
//   SPECULAR the sun's highlight (Blinn-Phong, "_SpecColor", "_Shininess")
//   MIRROR   with SPECULAR: the sky mirrored by "_Reflectivity" x Schlick's term at
//            grazing angles, the normal rippled by the texture's brightness
//            ("_BumpScale"): the sea
//   OVER_SKY with MIRROR: drawn only where nothing but the sky lies under it, so it blends
//            itself over the sky's colour along the view ray and writes that, opaque:
//            the sky need not be drawn under the sea first
//   COATED   with SPECULAR: the under-surface (its own texture and colour) where the
//            coat's alpha is below 1; the highlight only where the metal is bare
// Albedo = texture x "_Color" x vertex colour. Lit = albedo x (ambient + the lights'
// Lambert terms) + highlight, mixed with the mirrored sky, plus "_EmissionColor", then
// fogged. uOpaque = 1 writes alpha 1 (opaque queue), 0 keeps alpha for blending, raised
// by what the surface mirrors and by the highlight.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
#if TEXTURED
uniform vec4 uTextureTransform;  // xy scale, zw offset
out vec2 vUv;
#endif
#if PIXEL_LIGHT || FOG
out vec3 vWorld;
#endif
#if PIXEL_LIGHT
out vec3 vNormal;
#endif
#if VERTEX_LIGHT
uniform vec3 uAmbient;
#if LIGHTS > 0
uniform vec3 uLightDirection[LIGHTS];
uniform vec3 uLightColor[LIGHTS];
#endif
// The light on the triangle's front and on its back (the fragment shader picks by the
// side it sees, as the per-pixel shader flips its normal): rgb the ambient colour and
// every light the shadow map does not dim, a the sun's Lambert factor where it does.
flat out vec4 vFrontLight;
flat out vec4 vBackLight;

vec4 FlatLight(vec3 n) {
    vec4 light = vec4(uAmbient, 0.0);
#if LIGHTS > 0
    float sun = max(dot(n, -uLightDirection[0]), 0.0);
#if SHADOWS
    light.a = sun;
#else
    light.rgb += uLightColor[0] * sun;
#endif
#endif
#if LIGHTS > 1
    light.rgb += uLightColor[1] * max(dot(n, -uLightDirection[1]), 0.0);
#endif
#if LIGHTS > 2
    light.rgb += uLightColor[2] * max(dot(n, -uLightDirection[2]), 0.0);
#endif
#if LIGHTS > 3
    light.rgb += uLightColor[3] * max(dot(n, -uLightDirection[3]), 0.0);
#endif
    return light;
}
#endif
#if COATED
uniform vec4 uUnderTransform;  // the under-surface's texture, likewise
out vec2 vUnderUv;
#endif
#if SHADOWS
uniform mat4 uShadowMatrix;       // world to shadow-map texture coordinates and depth
uniform float uShadowNormalBias;  // metres along the normal
out vec3 vShadow;
#endif
invariant gl_Position;  // extra layers must land on exactly their base's depth
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
#if TEXTURED
    vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
#endif
    vColor = aColor;
#if PIXEL_LIGHT || FOG
    vWorld = world.xyz;
#endif
#if LIT
    vec3 normal = aNormalMatrix * aNormal;
#endif
#if PIXEL_LIGHT
    vNormal = normal;
#endif
#if VERTEX_LIGHT
    vec3 unit = normalize(normal);
    vFrontLight = FlatLight(unit);
    vBackLight = FlatLight(-unit);
#endif
#if COATED
    vUnderUv = aUv * uUnderTransform.xy + uUnderTransform.zw;
#endif
#if SHADOWS
    float length2 = dot(normal, normal);
    vec3 n = length2 > 0.0 ? normal * inversesqrt(length2) : vec3(0.0);
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalBias, 1.0)).xyz;
#endif
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vColor;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uMainTexture;  // unit 0
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uOpaque;
out vec4 fragColor;
#if PIXEL_LIGHT || FOG
in vec3 vWorld;
uniform vec3 uEye;
#endif
#if PIXEL_LIGHT
in vec3 vNormal;
uniform vec3 uAmbient;
#if LIGHTS > 0
uniform vec3 uLightDirection[LIGHTS];  // the way each light travels, unit length
uniform vec3 uLightColor[LIGHTS];      // colour times intensity
#endif
uniform vec3 uViewForward;
uniform int uOrthographic;
#endif
#if VERTEX_LIGHT
flat in vec4 vFrontLight;
flat in vec4 vBackLight;
#if SHADOWS
uniform vec3 uLightColor[LIGHTS];
#endif
#endif
#if SPECULAR
uniform vec3 uSpecular;
uniform float uShininess;
#endif
#if MIRROR
uniform float uReflectivity;
uniform float uBump;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;

vec3 Sky(vec3 d) {
    float s = clamp(d.y, -1.0, 1.0);
    float away = 1.0 - abs(s);
    float t = 1.0 - away * away * away;
    return mix(uSkyHorizon, s >= 0.0 ? uSkyTop : uSkyBottom, t);
}
#endif
#if COATED
in vec2 vUnderUv;
uniform sampler2D uUnderTexture;  // unit 1
uniform vec4 uUnderColor;
#endif
#if FOG
uniform vec4 uFog;  // start, 1 / (end - start), maximum share
uniform vec3 uFogColor;
#endif
#if SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;  // unit 2; the sun is light 0
uniform vec4 uShadowParams;          // strength, filter step (map units), depth bias, rim fade

// Share of the sun that reaches this point, fading to lit towards the map's rim. Each
// comparison reads four texels and costs the software rasteriser about a millisecond
// over a whole screen, so the soft filter is two of them, a step apart on a slant (2
// across, 1 up): an edge facing any way is spread over the step's share across it plus
// the texel each comparison blends, at least a texel (the least along the slant).
float SunVisibility() {
    vec3 p = vShadow;
    vec2 rim = min(p.xy, 1.0 - p.xy);
    float edge = min(rim.x, rim.y);
    if (edge <= 0.0 || p.z >= 1.0) return 1.0;
    float depth = p.z - uShadowParams.z;
#if SOFT_SHADOWS
    vec2 apart = vec2(0.5, 0.25) * uShadowParams.y;
    float visible = 0.5 * (texture(uShadowMap, vec3(p.xy - apart, depth)) +
                           texture(uShadowMap, vec3(p.xy + apart, depth)));
#else
    float visible = texture(uShadowMap, vec3(p.xy, depth));
#endif
    float fade = clamp(edge / uShadowParams.w, 0.0, 1.0);
    return mix(1.0, visible, uShadowParams.x * fade);
}
#endif

#if PIXEL_LIGHT && LIGHTS > 0
// Light i's Lambert term and highlight, `visible` the share of it that reaches the point.
void AddLight(int i, float visible, vec3 n, vec3 v, inout vec3 light, inout vec3 highlight) {
    vec3 l = -uLightDirection[i];
    float facing = max(dot(n, l), 0.0);
    light += uLightColor[i] * (facing * visible);
#if SPECULAR
    vec3 halfway = normalize(l + v);
    float lit = facing > 0.0 ? visible : 0.0;
    highlight += uLightColor[i] * (pow(max(dot(n, halfway), 0.0), uShininess) * lit);
#endif
}
#endif

void main() {
#if TEXTURED
    vec4 surface = texture(uMainTexture, vUv);
#else
    vec4 surface = vec4(1.0);
#endif
    vec4 albedo = surface * uColor;
#if COATED
    vec4 under = texture(uUnderTexture, vUnderUv) * uUnderColor;
    float bare = 1.0 - clamp(albedo.a, 0.0, 1.0);
    albedo = vec4(mix(under.rgb, albedo.rgb, albedo.a), under.a);
#endif
    albedo *= vColor;
    vec3 rgb = albedo.rgb;
    float alpha = albedo.a;
#if VERTEX_LIGHT
    vec4 flatLight = gl_FrontFacing ? vFrontLight : vBackLight;
    vec3 light = flatLight.rgb;
#if SHADOWS
    light += uLightColor[0] * (flatLight.a * SunVisibility());
#endif
    rgb = albedo.rgb * light;
#elif PIXEL_LIGHT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#if MIRROR
    {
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
#endif
    vec3 light = uAmbient;
    vec3 highlight = vec3(0.0);
#if SPECULAR
    vec3 v = uOrthographic != 0 ? -uViewForward : normalize(uEye - vWorld);
#else
    vec3 v = vec3(0.0);
#endif
#if SHADOWS
    AddLight(0, SunVisibility(), n, v, light, highlight);
#elif LIGHTS > 0
    AddLight(0, 1.0, n, v, light, highlight);
#endif
#if LIGHTS > 1
    AddLight(1, 1.0, n, v, light, highlight);
#endif
#if LIGHTS > 2
    AddLight(2, 1.0, n, v, light, highlight);
#endif
#if LIGHTS > 3
    AddLight(3, 1.0, n, v, light, highlight);
#endif
    rgb = albedo.rgb * light;
#if MIRROR
    float grazing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float g2 = grazing * grazing;
    float mirrored = clamp(uReflectivity * (0.02 + 0.98 * g2 * g2 * grazing), 0.0, 1.0);
    rgb = mix(rgb, Sky(reflect(-v, n)), mirrored);
    alpha = mix(alpha, 1.0, mirrored);
#endif
#if SPECULAR
    vec3 shine = highlight * uSpecular;
#if COATED
    shine *= bare;
#endif
    rgb += shine;
    alpha = clamp(alpha + max(shine.r, max(shine.g, shine.b)), 0.0, 1.0);
#endif
#endif
    rgb += uEmission;
#if FOG
    float fog = clamp((length(uEye - vWorld) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    rgb = mix(rgb, uFogColor, fog);
#endif
#if OVER_SKY
    vec3 ray = uOrthographic != 0 ? uViewForward : vWorld - uEye;
    fragColor = vec4(mix(Sky(normalize(ray)), rgb, alpha), 1.0);
#else
    fragColor = vec4(rgb, mix(alpha, 1.0, uOpaque));
#endif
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
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The ray through this corner; across the screen it varies linearly, so the
    // corners' rays interpolate to every pixel's.
    vec4 nearPoint = uInverseViewProjection * vec4(corner, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(corner, 1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
out vec4 fragColor;
void main() {
    float s = normalize(vDirection).y;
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
