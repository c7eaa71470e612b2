/*
 * Turns the scene into draw lists and the lists into OpenGL calls, in three steps per frame:
 * Collect reads the camera, lights and renderers, DrawShadowMap uploads the instance matrices and
 * draws the casters, and Draw paints opaque meshes, lines, sky and blended items in that order.
 * The lists hold indices into meshItems_, streamItems_ and objects_, so they can be sorted without
 * moving the items. Collect appends lines, sprites and particles to the caller's vertex list,
 * which has to be uploaded before Draw. The bound program, texture, vertex array and culling are
 * mirrored in members to skip repeated calls, so code that binds past the helpers must reset those
 * members.
 */
#include "render/ScenePass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "render/MeshCache.h"
#include "render/ShaderSources.h"
#include "render/StreamBuffer.h"
#include "render/TextureCache.h"

namespace render {
namespace {

using engine::Color;
using engine::Mat4;
using engine::Material;
using engine::ShadingKind;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace properties = engine::properties;

constexpr int kParticleTextureSize = 64;
constexpr float kShadowRimFade = 0.05f;    // share of the map over which shadows fade out
constexpr float kMaxShadowStep = 2.0f;     // texels between the shadow filter's taps
constexpr float kHardShadowTexels = 6.0f;  // softness in texels read by one comparison
constexpr GLint kMainTextureUnit = MeshPrograms::kMainTextureUnit;
constexpr GLint kUnderTextureUnit = MeshPrograms::kUnderTextureUnit;
constexpr GLint kShadowMapUnit = MeshPrograms::kShadowMapUnit;

engine::Vec3 Rgb(Color c) {
    return {c.r, c.g, c.b};
}

// A sphere of world space around a mesh's bounds placed by `model`.
std::pair<Vec3, float> BoundingSphere(const engine::Mesh& mesh, const Mat4& model) {
    const glm::mat3 linear(model);
    // The longest column is the largest stretch of a rotation and scale, so the sphere holds the
    // box whichever way it is turned. A unit cube scaled by (2, 1, 1) has half a diagonal of 0.866
    // and gets a radius of 1.73: larger than needed, but not too small.
    const float largestScale =
        std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    return {Vec3(model * Vec4(mesh.bounds.Center(), 1.0f)),
            0.5f * glm::length(mesh.bounds.Size()) * largestScale};
}

// Blended materials: see-through kinds, and Unlit whose colour is not opaque.
bool IsBlended(const Material& material) {
    switch (material.Kind()) {
        case ShadingKind::LitOpaque:
        case ShadingKind::LitCoated:
            return false;
        case ShadingKind::Unlit:
            // Only the colour's alpha decides; transparency inside the texture does not make an
            // Unlit material blended.
            return material.GetColor(properties::kColor).a < 1.0f;
        case ShadingKind::LitTransparent:
        case ShadingKind::Water:
            return true;
    }
    return false;
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// With a buffer bound, OpenGL reads these pointer parameters as byte offsets into it, hence the
// cast from a number.
const void* ByteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

// A soft white disc: alpha 1 in the middle falling smoothly to 0 at the rim.
GLuint MakeParticleTexture() {
    std::array<std::uint8_t, 4 * kParticleTextureSize * kParticleTextureSize> pixels{};
    for (int y = 0; y < kParticleTextureSize; ++y) {
        for (int x = 0; x < kParticleTextureSize; ++x) {
            // Measured at the texel's centre and mapped to -1 to 1: column 0 gives 0.5 / 64 * 2 -
            // 1 = -0.984 and column 63 gives 0.984, so the disc is symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / kParticleTextureSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kParticleTextureSize * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Full strength up to half the radius, then a smoothstep down to the rim: at r = 0.75
            // the edge is 0.5, the alpha 0.25 * 2 = 0.5 and the byte 128. Beyond r = 1 the clamp
            // keeps the corners at 0.
            const float edge = engine::Clamp01((1.0f - r) / 0.5f);
            const float alpha = edge * edge * (3.0f - 2.0f * edge);
            const std::size_t i = 4 * static_cast<std::size_t>(x + kParticleTextureSize * y);
            // White even where the alpha is 0, so that filtering and the mipmaps do not mix a dark
            // colour into the rim.
            pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
            pixels[i + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kParticleTextureSize, kParticleTextureSize, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

// Needs the context still current. A name is 0 when Initialise stopped before making that object,
// as it does when a shader does not build.
ScenePass::~ScenePass() {
    if (particleTexture_ != 0) glDeleteTextures(1, &particleTexture_);
    if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
    if (skyVao_ != 0) glDeleteVertexArrays(1, &skyVao_);
}

// The steps that can fail come first and the plain buffers last, so an early return has little to
// release. The caller may take the instance buffer's name only after this has succeeded.
bool ScenePass::Initialise(std::string& error) {
    if (!meshPrograms_.Initialise(error)) return false;
    if (!streamProgram_.Build("stream", shaders::kStreamVertex, shaders::kStreamFragment, error)) {
        return false;
    }
    if (!skyProgram_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) {
        return false;
    }
    if (!shadowMap_.Initialise(error)) return false;
    su_.viewProjection = streamProgram_.Uniform("uViewProjection");
    su_.texture = streamProgram_.Uniform("uTexture");
    su_.distanceField = streamProgram_.Uniform("uDistanceField");
    su_.eye = streamProgram_.Uniform("uEye");
    su_.fog = streamProgram_.Uniform("uFog");
    su_.fogColor = streamProgram_.Uniform("uFogColor");
    ku_.inverseViewProjection = skyProgram_.Uniform("uInverseViewProjection");
    ku_.top = skyProgram_.Uniform("uSkyTop");
    ku_.horizon = skyProgram_.Uniform("uSkyHorizon");
    ku_.bottom = skyProgram_.Uniform("uSkyBottom");
    streamProgram_.Use();
    glUniform1i(su_.texture, kMainTextureUnit);
    glUseProgram(0);
    // A core context draws nothing without a vertex array bound, even for the sky, which reads no
    // vertex attributes.
    glGenVertexArrays(1, &skyVao_);

    particleTexture_ = MakeParticleTexture();
    glGenBuffers(1, &instanceBuffer_);
    // Decides between the two paths of DrawInstances: base-instance drawing is part of OpenGL from
    // 4.2 and an extension before that.
    baseInstance_ = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
    // Sized once to the largest count, so CollectLights can write by index and UseMeshProgram can
    // pass the first element's address.
    lightDirections_.assign(shaders::kMaxLights, Vec3(0.0f, 0.0f, 1.0f));
    lightColors_.assign(shaders::kMaxLights, Vec3(0.0f));
    return true;
}

// The planes are normalised and point inwards, so the dot product is a distance in world units. A
// sphere of radius 2 is kept at -1.5 and dropped at -2.5. One that is outside near a corner, yet
// not wholly behind any single plane, is kept: that costs a draw but loses nothing.
bool ScenePass::InView(Vec3 centre, float radius) const {
    for (const Vec4& plane : frustum_) {
        if (glm::dot(Vec3(plane), centre) + plane.w < -radius) return false;
    }
    return true;
}

bool ScenePass::CastsIntoShadowMap(Vec3 centre, float radius) const {
    if (!shadow_.active) return false;
    // In the map's box across the light and not beyond its far side; anything nearer
    // the light than the box is clamped onto its near side and still casts.
    const Vec4 p = shadow_.view.lightViewProjection * Vec4(centre, 1.0f);
    // One clip unit stands for areaRadius metres, so the sphere's radius is divided by it: with an
    // area of 20 m, a sphere of 5 m may have its centre as far out as 1.25.
    const float margin = 1.0f + radius / shadow_.areaRadius;
    return std::abs(p.x) <= margin && std::abs(p.y) <= margin && p.z <= margin;
}

// The rest of the pass takes a larger value as farther away: the near side of a sphere is its
// depth minus its radius, and the blended queue draws larger depths first.
float ScenePass::ViewDepth(Vec3 world) const {
    return (view_.view * Vec4(world, 1.0f)).z;
}

// The flag tells which list the index belongs to: meshItems_ when true, streamItems_ when false.
// The running sequence number breaks ties, because std::sort does not keep equal items in the
// order they were added.
void ScenePass::AddBlended(int order, float depth, bool mesh, std::uint32_t index) {
    blended_.push_back({order, depth, sequence_++, mesh, index});
}

// Fills every list for one frame and sorts them, without drawing; uploads may happen on the way,
// as the caches are asked for meshes and textures. Returns false when there is no active camera:
// the lists are then empty, the clear colour is black, and the view, look and lights still hold
// the previous frame's values, so Draw should be skipped.
bool ScenePass::Collect(engine::Engine& engine, float aspect, MeshCache& meshes,
                        TextureCache& textures, std::vector<StreamVertex>& stream) {
    // Clearing keeps the vectors' capacity, so a scene of steady size stops allocating after its
    // first frames.
    objects_.clear();
    meshItems_.clear();
    streamItems_.clear();
    opaque_.clear();
    casters_.clear();
    opaqueLines_.clear();
    opaqueBoxes_.clear();
    layers_.clear();
    blended_.clear();
    sequence_ = 0;

    engine::Scene& scene = engine.GetScene();
    const engine::Camera* camera = engine::Camera::Main(scene);
    if (camera == nullptr) {
        clearColor_ = Color::Black();
        return false;
    }
    const engine::Transform& eye = camera->GetTransform();
    view_.view = camera->ViewMatrix();
    view_.viewProjection = camera->ProjectionMatrix(aspect) * view_.view;
    view_.position = eye.Position();
    view_.right = eye.Right();
    view_.up = eye.Up();
    view_.forward = eye.Forward();
    view_.orthographic = camera->Orthographic();
    view_.nearClip = camera->NearClip();

    // The view's six planes (Gribb and Hartmann), pointing inwards, normalised.
    const Mat4 m = glm::transpose(view_.viewProjection);
    // After the transpose m[i] is a row of the matrix. A point is inside when its clip x lies
    // between -w and w, which is (row 3 + row 0) and (row 3 - row 0) both giving at least 0; y and
    // z work the same way.
    const Vec4 rows[] = {m[3] + m[0], m[3] - m[0], m[3] + m[1],
                         m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (std::size_t i = 0; i < 6; ++i) {
        const float length = glm::length(Vec3(rows[i]));
        // A plane without a direction cannot be normalised; (0, 0, 0, 1) puts every centre at
        // distance 1, so that plane rejects nothing.
        frustum_[i] = length > 0.0f ? rows[i] / length : Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    // Look and lights come before the renderers, because CollectMeshes picks each program from the
    // fog, the shadow area and the light count found here.
    CollectLook(engine, *camera);
    CollectLights(engine, *camera, aspect);
    scene.ForEach<engine::MeshRenderer>([&](engine::MeshRenderer& renderer) {
        CollectMeshes(renderer, meshes, textures, engine.Log());
    });
    scene.ForEach<engine::LineRenderer>(
        [&](engine::LineRenderer& line) { CollectLine(line, textures, stream); });
    scene.ForEach<engine::SpriteRenderer>(
        [&](engine::SpriteRenderer& sprite) { CollectSprite(sprite, textures, stream); });
    if (const auto* particles = engine.FindSystem<engine::ParticleSimulation>()) {
        for (const auto& ref : particles->Effects()) {
            const engine::ParticleSystem* effect = ref.Get();
            // An effect without particles must not get through: CollectParticles divides by their
            // number to find the centre.
            if (effect != nullptr && effect->IsActiveAndEnabled() && effect->ParticleCount() > 0) {
                CollectParticles(*effect, stream);
            }
        }
    }

    // Opaque: fewer texture and mesh changes first, runs of one part and material
    // together (one instanced draw each), then near to far (less overdraw).
    std::sort(opaque_.begin(), opaque_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const MeshItem& x = meshItems_[a];
        const MeshItem& y = meshItems_[b];
        // std::less gives unrelated pointers a consistent order, which the plain operator does not
        // promise. The program is compared first, so the list falls into blocks that share a
        // shader.
        if (x.program != y.program) return std::less<>()(x.program, y.program);
        if (x.texture != y.texture) return x.texture < y.texture;
        if (x.mesh->vao != y.mesh->vao) return x.mesh->vao < y.mesh->vao;
        if (x.firstIndex != y.firstIndex) return x.firstIndex < y.firstIndex;
        if (x.material != y.material) return std::less<>()(x.material, y.material);
        if (x.depth != y.depth) return x.depth < y.depth;
        return a < b;
    });
    // The shadow pass draws depth alone, so program, texture and material are left out of the
    // order. Parts that differ only in material end up side by side and share one instanced call.
    std::sort(casters_.begin(), casters_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const MeshItem& x = meshItems_[a];
        const MeshItem& y = meshItems_[b];
        if (x.mesh->vao != y.mesh->vao) return x.mesh->vao < y.mesh->vao;
        if (x.firstIndex != y.firstIndex) return x.firstIndex < y.firstIndex;
        if (x.indexCount != y.indexCount) return x.indexCount < y.indexCount;
        return a < b;
    });
    std::sort(blended_.begin(), blended_.end(), [](const BlendedItem& a, const BlendedItem& b) {
        // The sorting order outranks distance: a sprite of order 1 that is 50 m away is drawn
        // after, and so over, a blended mesh of order 0 at 5 m.
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;  // far first
        return a.sequence < b.sequence;
    });
    return true;
}

void ScenePass::CollectLook(engine::Engine& engine, const engine::Camera& camera) {
    const engine::RenderSettings* settings = engine::RenderSettings::Find(engine.GetScene());
    // Starts from the defaults, so a sky or fog switched off since the last frame does not linger.
    look_ = Look{};
    clearColor_ = camera.ClearColor();
    if (settings != nullptr && settings->SkyEnabled()) {
        const engine::SkyGradient& sky = settings->Sky();
        look_.sky = true;
        look_.skyTop = Rgb(sky.top);
        look_.skyHorizon = Rgb(sky.horizon);
        look_.skyBottom = Rgb(sky.bottom);
        // The frame is cleared to the horizon's colour even though the sky is drawn later over
        // what stays empty.
        clearColor_ = sky.horizon;
    } else {
        // Surfaces that mirror the sky mirror the clear colour instead.
        look_.skyTop = look_.skyHorizon = look_.skyBottom = Rgb(clearColor_);
    }
    if (settings != nullptr && settings->FogEnabled()) {
        const engine::DistanceFog& fog = settings->Fog();
        const float start = std::isfinite(fog.startDistance) ? fog.startDistance : 0.0f;
        const float span = fog.endDistance - start;
        // An end at or before the start is a sharp edge: a very steep ramp.
        const float inverse = span > 1.0e-4f && std::isfinite(span) ? 1.0f / span : 1.0e4f;
        // Packed for the shaders as start, one over the ramp's length, and the most fog allowed.
        // Fog from 50 m to 250 m has an inverse of 0.005, so a point 100 m past the start is half
        // way up the ramp.
        look_.fog = {start, inverse, engine::Clamp01(fog.maximum), 0.0f};
        look_.fogColor = Rgb(fog.color);
    }
}

// Gathers up to kMaxLights lights, moves the shadow-casting one to the front, then works out its
// map: the area covered, the resolution, the filter and the biases. It needs view_ already set, as
// the area is fitted to the view when the light brings none of its own.
void ScenePass::CollectLights(engine::Engine& engine, const engine::Camera& camera, float aspect) {
    ambient_ = engine::RenderSettings::Ambient(engine.GetScene());
    lightCount_ = 0;
    const engine::Light* sun = nullptr;
    engine.GetScene().ForEach<engine::Light>([&](engine::Light& light) {
        if (lightCount_ >= shaders::kMaxLights) return;
        const float intensity = light.Intensity();
        // Written as a negated test so that a NaN intensity is skipped along with zero and
        // negative ones.
        if (!(intensity > 0.0f)) return;
        const Color c = light.GetColor();
        const auto i = static_cast<std::size_t>(lightCount_++);
        lightDirections_[i] = light.Direction();
        lightColors_[i] = Vec3(c.r, c.g, c.b) * intensity;
        // The first caster found becomes the sun, and later ones light without shadows. With A, B,
        // C where only B casts, the arrays end up as B, A, C.
        if (sun == nullptr && light.CastsShadows()) {
            // The shaders take the sun as their first light.
            sun = &light;
            std::swap(lightDirections_[0], lightDirections_[i]);
            std::swap(lightColors_[0], lightColors_[i]);
        }
    });
    shadow_.active = sun != nullptr;
    shadow_.filter = ShadowFilter::None;
    // Returning here leaves the rest of shadow_ from an earlier frame, which is why
    // CastsIntoShadowMap tests active before anything else.
    if (!shadow_.active) return;
    // Negative values count as 0 and a non-finite one as the fallback, so one bad light setting
    // cannot spread NaN through the shadow matrices and uniforms.
    const auto sound = [](float value, float fallback) {
        return std::isfinite(value) ? std::max(value, 0.0f) : fallback;
    };
    engine::ShadowArea area;
    if (sun->Area()) {
        area = *sun->Area();
    } else {
        ViewVolume volume;
        volume.eye = view_.position;
        volume.forward = view_.forward;
        volume.orthographic = camera.Orthographic();
        volume.fieldOfViewDegrees = camera.FieldOfView();
        volume.aspect = aspect;
        volume.nearClip = camera.NearClip();
        volume.orthographicSize = camera.OrthographicSize();
        // A missing or unusable distance falls back to 30, and a given one is cut at the far clip,
        // beyond which nothing is seen: 100 with a far clip of 60 gives 60.
        const float distance = sun->ShadowDistance() > 0.0f && std::isfinite(sun->ShadowDistance())
                                   ? std::min(sun->ShadowDistance(), camera.FarClip())
                                   : 30.0f;
        area = ViewShadowArea(volume, distance);
    }
    // Kept above zero because CastsIntoShadowMap divides by it.
    shadow_.areaRadius = std::max(area.radius, 0.01f);
    const float softnessMetres = sound(sun->ShadowSoftness(), 0.0f);
    // A soft edge blurs away what is finer than itself: where a texel of half the
    // light's resolution is still no wider than a quarter of the edge (half the
    // softness), the map is drawn at half the size, a quarter of the shadow pass's work.
    // Coarser texels show: thin casters fade and edges get stepped.
    shadow_.resolution = sun->ClampedShadowResolution();
    // With a radius of 10 m and 2048 texels, half is 1024 and a texel 20 / 1024 = 0.0195 m. A
    // softness of 0.05 m allows 0.025 m, so the map is halved if the minimum permits; a softness
    // of 0.03 m allows 0.015 m and it keeps its size. The halving happens once at most.
    const int half = shadow_.resolution / 2;
    if (half >= engine::Light::kMinShadowResolution &&
        2.0f * shadow_.areaRadius / static_cast<float>(half) <= 0.5f * softnessMetres) {
        shadow_.resolution = half;
    }
    // Has to follow the choice of resolution, as the fitted view depends on the texel size.
    shadow_.view = FitShadowView(sun->Direction(), area, shadow_.resolution);
    const float mapMetres = std::max(shadow_.view.depthRange, 1.0e-3f);  // the map's side
    // The filter's taps stay within 2 texels of each other, so their bilinear
    // comparisons blend into one smooth edge rather than stepped copies.
    const float texel = shadow_.view.texelUv;
    // From metres to a share of the map's side, the unit of texelUv. On a side of 20 m, a softness
    // of 0.05 m is 0.0025; with texels of 1/1024 that is 2.56 texels, so the step is held to 2
    // texels and the hard filter is chosen, 2.56 being under 6.
    const float softness = softnessMetres / mapMetres;
    const float step = std::clamp(softness, texel, kMaxShadowStep * texel);
    // One bilinear comparison already gives an edge a texel wide, and at half the cost
    // of two; the soft filter's, its taps at most 2 texels apart, is 3 texels at most.
    // Up to kHardShadowTexels of softness (the sun's 5 cm over the harbour's maps of 1 to
    // 2.5 cm texels) the two are not told apart at phone size (compared in screenshots
    // of every view), so only a much softer edge pays for the second comparison.
    shadow_.filter = softness > kHardShadowTexels * texel ? ShadowFilter::Soft : ShadowFilter::Hard;
    // In order: strength, tap distance, depth bias and rim fade. The bias is turned from metres
    // into a share of the map's depth range, so 0.02 m over a range of 20 m becomes 0.001.
    shadow_.params = {engine::Clamp01(sun->ShadowStrength()), step,
                      sound(sun->ShadowBias(), 0.0f) / shadow_.view.depthRange, kShadowRimFade};
    shadow_.normalBias = sound(sun->ShadowNormalBias(), 0.0f);
}

// Adds one ObjectData for the renderer and one MeshItem for each part and material it draws. A
// visible item goes to opaque_, layers_ or blended_, and an opaque one that casts also to
// casters_. All items of a renderer share its depth and bounding sphere, so its parts are culled
// and sorted together.
void ScenePass::CollectMeshes(engine::MeshRenderer& renderer, MeshCache& meshes,
                              TextureCache& textures, engine::Log& log) {
    const engine::MeshPtr& mesh = renderer.GetMesh();
    const GpuMesh* gpu = meshes.Get(mesh, log);
    if (gpu == nullptr) return;
    const auto& materials = renderer.SharedMaterials();
    if (materials.empty()) return;
    const std::size_t parts = mesh->PartCount();
    // Materials past the last part are extra layers drawn over the base. If any part of the base
    // is blended, the layers have to wait in the blended queue as well, since layers_ is drawn
    // before it.
    bool blendedBase = false;
    for (std::size_t slot = 0; slot < std::min(parts, materials.size()); ++slot) {
        if (materials[slot] && IsBlended(*materials[slot])) blendedBase = true;
    }

    ObjectData object;
    object.model = renderer.GetTransform().LocalToWorldMatrix();
    const glm::mat3 linear(object.model);
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale. A mesh
    // flattened to zero along an axis has no inverse, so its plain matrix is used rather than
    // letting infinities reach the shader.
    object.normal = std::abs(glm::determinant(linear)) > 1.0e-12f
                        ? glm::transpose(glm::inverse(linear))
                        : linear;
    const auto objectIndex = static_cast<std::uint32_t>(objects_.size());
    objects_.push_back(object);
    // Named values, not a structured binding: the lambdas below capture them.
    const std::pair<Vec3, float> sphere = BoundingSphere(*mesh, object.model);
    const Vec3 centre = sphere.first;
    const float radius = sphere.second;
    const float depth = ViewDepth(centre);
    const float nearDepth = depth - radius;
    // Out of sight and casting no shadow into it: nothing to draw. Out of sight but
    // casting: only into the shadow map.
    const bool visible = InView(centre, radius);
    const bool caster = renderer.CastsShadows() && CastsIntoShadowMap(centre, radius);
    // Wholly outside the shadow map (the lookup's offset along the normal included), the
    // sun's lookup would find it lit everywhere; wholly nearer than the fog's start, the
    // fog would add nothing: it is drawn by the variant without.
    const ShadowFilter shadows = CastsIntoShadowMap(centre, radius + shadow_.normalBias)
                                     ? shadow_.filter
                                     : ShadowFilter::None;
    // Measured to the far side of the sphere: with fog from 50 m, a centre at 40 m and a radius of
    // 5 m reaches 45 m and goes without fog, while a radius of 12 m reaches 52 m and takes it.
    const bool fogged =
        look_.fog.z > 0.0f && glm::distance(view_.position, centre) + radius > look_.fog.x;
    if (!visible && !caster) {
        // The matrices pushed above are still the last entry, as nothing has been added since, so
        // one pop undoes it.
        objects_.pop_back();
        return;
    }

    bool boxed = false;  // its box is in opaqueBoxes_
    // A return inside this lambda skips one draw, not the renderer.
    renderer.ForEachDraw([&](const engine::MeshDraw& draw) {
        const Material& material = *draw.material;
        const engine::SubMesh part = mesh->Part(draw.part);
        if (part.indexCount == 0) return;
        MeshItem item;
        item.mesh = gpu;
        item.firstIndex = part.firstIndex;
        item.indexCount = part.indexCount;
        item.object = objectIndex;
        item.material = &material;
        const engine::TexturePtr texture = material.GetTexture(properties::kMainTex);
        item.texture = textures.Get(texture);
        const Vec2 scale = material.GetTextureScale(properties::kMainTex);
        const Vec2 offset = material.GetTextureOffset(properties::kMainTex);
        item.textureTransform = {scale.x, scale.y, offset.x, offset.y};
        item.color = material.GetColor(properties::kColor);
        item.emission = Rgb(material.GetColor(properties::kEmissionColor));
        item.lit = material.Kind() != ShadingKind::Unlit;
        // An unlit item keeps the defaults of these fields, as its program has no use for them.
        if (item.lit) {
            item.specular = Rgb(material.GetColor(properties::kSpecColor));
            item.shininess = std::max(material.GetFloat(properties::kShininess), 1.0f);
            item.reflectivity = material.GetFloat(properties::kReflectivity);
            item.bump = material.GetFloat(properties::kBumpScale);
        }
        MeshVariant variant;
        variant.lit = item.lit;
        variant.textured = texture != nullptr;
        variant.shadows = lightCount_ > 0 ? shadows : ShadowFilter::None;
        variant.fog = fogged;
        variant.lights = lightCount_;
        // The first match wins, from the most demanding surface to the least. A flat mesh is lit
        // per vertex only when its material has no ripple, reflection or highlight: a highlight
        // has to be worked out per pixel, so it makes the mesh Shiny.
        if (material.Kind() == ShadingKind::LitCoated) {
            variant.surface = MeshSurface::Coated;
        } else if (item.reflectivity > 0.0f || item.bump > 0.0f) {
            variant.surface = MeshSurface::Mirror;
        } else if (item.specular != Vec3(0.0f)) {
            variant.surface = MeshSurface::Shiny;
        } else if (gpu->flat) {
            variant.surface = MeshSurface::Flat;
        }
        item.program = meshPrograms_.Get(variant, log);
        // The program did not build and Get has logged it; this part is left out and the others
        // still draw.
        if (item.program == nullptr) return;
        const bool opaque = draw.materialSlot < parts && !IsBlended(material);
        if (!visible) {
            // A caster behind the camera or beside the view: its opaque parts only.
            if (!opaque) return;
            // Depth, radius and the under-surface are not filled in: the shadow pass reads only
            // the mesh, the index range and the instance of an item.
            item.castsShadows = true;
            casters_.push_back(static_cast<std::uint32_t>(meshItems_.size()));
            meshItems_.push_back(item);
            return;
        }
        if (material.Kind() == ShadingKind::LitCoated) {
            item.coated = true;
            item.underTexture = textures.Get(material.GetTexture(properties::kUnderTex));
            const Vec2 underScale = material.GetTextureScale(properties::kUnderTex);
            const Vec2 underOffset = material.GetTextureOffset(properties::kUnderTex);
            item.underTransform = {underScale.x, underScale.y, underOffset.x, underOffset.y};
            item.underColor = material.GetColor(properties::kUnderColor);
        }
        item.depth = depth;
        item.nearDepth = nearDepth;
        item.radius = radius;
        // The camera is inside the sphere, so the mesh may surround it; DrawOpaque holds such
        // meshes back.
        item.around = glm::distance(view_.position, centre) < radius;
        const auto index = static_cast<std::uint32_t>(meshItems_.size());
        meshItems_.push_back(item);
        if (draw.materialSlot >= parts) {
            if (blendedBase) {
                // The layer has the same order and depth as its base, so the sequence number
                // settles it: they draw in the order ForEachDraw gave them.
                AddBlended(0, depth, true, index);
            } else {
                layers_.push_back(index);
            }
        } else if (IsBlended(material)) {
            AddBlended(0, depth, true, index);
            // A mirroring blended surface also gets a program that mixes in the sky by itself. If
            // that one does not build, the pointer stays null and Draw uses the ordinary path for
            // it.
            if (variant.surface == MeshSurface::Mirror && look_.sky) {
                MeshVariant overSky = variant;
                overSky.surface = MeshSurface::MirrorOverSky;
                meshItems_.back().overSkyProgram = meshPrograms_.Get(overSky, log);
                // The highest world-space point of the surface; DrawWaterOverOpaque compares the
                // camera and the opaque boxes with it.
                meshItems_.back().top = mesh->bounds.Transformed(object.model).max.y;
            }
        } else {
            opaque_.push_back(index);
            // One box per renderer is enough even with several opaque parts, since it covers the
            // whole mesh.
            if (!boxed) opaqueBoxes_.push_back(mesh->bounds.Transformed(object.model));
            boxed = true;
            if (caster) {
                meshItems_.back().castsShadows = true;
                // The same item sits in both lists. That works because it carries two instance
                // numbers, one for the view and one for the shadow map.
                casters_.push_back(index);
            }
        }
    });
}

// Turns the line's points into a ribbon facing the camera: two vertices per point, six stream
// vertices per segment. The ribbon depends on view_, so it is built anew each frame. A line counts
// as opaque only if its own colour, its material and their product all are.
void ScenePass::CollectLine(const engine::LineRenderer& line, TextureCache& textures,
                            std::vector<StreamVertex>& stream) {
    const int count = line.PositionCount();
    if (count < 2) return;
    Color color = line.GetColor();
    GLuint texture = textures.White();
    Vec2 scale{1.0f};
    Vec2 offset{0.0f};
    bool blended = color.a < 1.0f;
    if (const engine::MaterialPtr& material = line.GetMaterial()) {
        color = Multiply(color, material->GetColor(properties::kColor));
        texture = textures.Get(material->GetTexture(properties::kMainTex));
        scale = material->GetTextureScale(properties::kMainTex);
        offset = material->GetTextureOffset(properties::kMainTex);
        blended = blended || IsBlended(*material) || color.a < 1.0f;
    }
    if (color.a <= 0.0f) return;

    linePoints_.clear();
    float total = 0.0f;
    for (int i = 0; i < count; ++i) {
        linePoints_.push_back(line.WorldPosition(i));
        if (i > 0)
            total += glm::distance(linePoints_[static_cast<std::size_t>(i)],
                                   linePoints_[static_cast<std::size_t>(i - 1)]);
    }

    const auto first = static_cast<GLint>(stream.size());
    const auto n = static_cast<std::size_t>(count);
    engine::Bounds box{linePoints_[0], linePoints_[0]};
    float widest = 0.0f;
    // A starting side for a line whose first points coincide or run straight at the camera, where
    // the cross product is zero.
    Vec3 side = view_.right;
    StreamVertex previousLeft;
    StreamVertex previousRight;
    float along = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = linePoints_[i];
        if (i > 0) along += glm::distance(p, linePoints_[i - 1]);
        // The share of the length covered so far, used for width and texture: points at 0, 1 and 4
        // m get 0, 0.25 and 1. When all points coincide the share of the index is used instead,
        // which avoids dividing by zero.
        const float t =
            total > 0.0f ? along / total : static_cast<float>(i) / static_cast<float>(n - 1);
        // From the previous point to the next, so the ribbon bends halfway at a corner; the two
        // ends use their single segment.
        const Vec3 tangent = linePoints_[std::min(i + 1, n - 1)] - linePoints_[i > 0 ? i - 1 : 0];
        // Every point of an orthographic view is seen along the same direction, so the eye's
        // position must not tilt the ribbon.
        const Vec3 toCamera = view_.orthographic ? -view_.forward : view_.position - p;
        const Vec3 across = glm::cross(tangent, toCamera);
        const float length = glm::length(across);
        if (length > 1.0e-9f) side = across / length;  // else keep the last good side
        const float half = 0.5f * line.WidthAt(t);
        widest = std::max(widest, std::abs(half));
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
        const float u = t * scale.x + offset.x;
        const StreamVertex left{p - side * half, {u, offset.y}, color};
        const StreamVertex right{p + side * half, {u, scale.y + offset.y}, color};
        // Both triangles start from the previous point's own pair of vertices, so neighbouring
        // segments share an edge without a gap.
        if (i > 0) {
            stream.push_back(previousLeft);
            stream.push_back(previousRight);
            stream.push_back(right);
            stream.push_back(previousLeft);
            stream.push_back(right);
            stream.push_back(left);
        }
        previousLeft = left;
        previousRight = right;
    }
    const auto index = static_cast<std::uint32_t>(streamItems_.size());
    // Offsets count from the start of the whole stream, which already holds the vertices of
    // earlier items.
    streamItems_.push_back({first, static_cast<GLsizei>(stream.size()) - first, texture});
    if (blended) {
        // The middle point stands for the whole line in the queue, so a long line is sorted as one
        // piece.
        AddBlended(0, ViewDepth(linePoints_[n / 2]), false, index);
    } else {
        opaqueLines_.push_back(index);
        // Grown by the largest half width in every direction, because the ribbon's sides turn with
        // the camera and the box must still hold them. The water pass would leave out pixels that
        // fall outside it.
        opaqueBoxes_.push_back({box.min - Vec3(widest), box.max + Vec3(widest)});
    }
}

void ScenePass::CollectSprite(const engine::SpriteRenderer& sprite, TextureCache& textures,
                              std::vector<StreamVertex>& stream) {
    const Vec2 size = sprite.Size();
    const Color color = sprite.GetColor();
    // The negated tests also drop a NaN size.
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || color.a <= 0.0f) return;
    const Mat4& model = sprite.GetTransform().LocalToWorldMatrix();
    const Vec2 h = size * 0.5f;
    // The quad lies in the sprite's own XY plane around its origin and is placed by its transform;
    // unlike a particle it does not turn to the camera.
    const auto corner = [&model](float x, float y) { return Vec3(model * Vec4(x, y, 0.0f, 1.0f)); };
    const StreamVertex a{corner(-h.x, -h.y), {0.0f, 0.0f}, color};
    const StreamVertex b{corner(h.x, -h.y), {1.0f, 0.0f}, color};
    const StreamVertex c{corner(h.x, h.y), {1.0f, 1.0f}, color};
    const StreamVertex d{corner(-h.x, h.y), {0.0f, 1.0f}, color};
    const auto first = static_cast<GLint>(stream.size());
    for (const StreamVertex& v : {a, b, c, a, c, d}) stream.push_back(v);
    const auto index = static_cast<std::uint32_t>(streamItems_.size());
    streamItems_.push_back({first, 6, textures.Get(sprite.GetTexture())});
    // Sprites are queued as blended even at full alpha, and their origin gives the depth. One with
    // a negative order sorts ahead of the sea, and Draw then does without the sea-over-sky path,
    // which wants the sea first.
    AddBlended(sprite.SortingOrder(), ViewDepth(Vec3(model[3])), false, index);
}

// Builds one camera-facing quad per particle, farthest first, and queues the whole effect as a
// single item. Particles blend correctly among themselves, but two overlapping effects are drawn
// one after the other by the depth of their centres. The effect must not be empty.
void ScenePass::CollectParticles(const engine::ParticleSystem& effect,
                                 std::vector<StreamVertex>& stream) {
    const std::span<const engine::Particle> particles = effect.Particles();
    // Room for the effect at full capacity, so a growing effect never reallocates.
    particleOrder_.reserve(effect.Capacity());
    stream.reserve(stream.size() + 6 * effect.Capacity());
    particleOrder_.clear();
    Vec3 centre{0.0f};
    for (std::size_t i = 0; i < particles.size(); ++i) {
        particleOrder_.emplace_back(ViewDepth(particles[i].position),
                                    static_cast<std::uint32_t>(i));
        centre += particles[i].position;
    }
    centre /= static_cast<float>(particles.size());
    std::sort(
        particleOrder_.begin(), particleOrder_.end(),
        [](const std::pair<float, std::uint32_t>& a, const std::pair<float, std::uint32_t>& b) {
            // Equal depths fall back to the particle's index, so the order does not flicker
            // between frames.
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
    const auto first = static_cast<GLint>(stream.size());
    for (const auto& [depth, i] : particleOrder_) {
        const engine::Particle& p = particles[i];
        const float half = 0.5f * p.size;
        if (!(half > 0.0f) || p.color.a <= 0.0f) continue;
        // The view's right and up axes, scaled to half the size, span the quad, so it is parallel
        // to the image whatever the effect's rotation.
        const Vec3 r = view_.right * half;
        const Vec3 u = view_.up * half;
        const StreamVertex a{p.position - r - u, {0.0f, 0.0f}, p.color};
        const StreamVertex b{p.position + r - u, {1.0f, 0.0f}, p.color};
        const StreamVertex c{p.position + r + u, {1.0f, 1.0f}, p.color};
        const StreamVertex d{p.position - r + u, {0.0f, 1.0f}, p.color};
        for (const StreamVertex& v : {a, b, c, a, c, d}) stream.push_back(v);
    }
    const GLsizei count = static_cast<GLsizei>(stream.size()) - first;
    // All particles may have been skipped as too small or invisible; then no empty item is queued.
    if (count == 0) return;
    const auto index = static_cast<std::uint32_t>(streamItems_.size());
    streamItems_.push_back({first, count, particleTexture_});
    AddBlended(0, ViewDepth(centre), false, index);
}

// Covers the main texture unit only, which the rest of the pass leaves active. Binding to another
// unit has to go around this function, as its cache knows one texture.
void ScenePass::BindTexture(GLuint texture) {
    if (texture == boundTexture_) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    boundTexture_ = texture;
}

void ScenePass::BindStream(const StreamBuffer& stream) {
    if (streamBound_) return;
    stream.Bind();
    streamBound_ = true;
    // The stream has bound its own vertex array, so the remembered mesh array no longer holds and
    // the next mesh binds again.
    boundVao_ = 0;
}

void ScenePass::SetCulling(bool on) {
    if (on == culling_) return;
    if (on) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
    culling_ = on;
}

// Binds the program if needed and, the first time in a frame, sends what all its draws share.
// Uniforms stay in a program while others are used, so the frame number stored beside it tells
// whether they are current.
void ScenePass::UseMeshProgram(MeshPrograms::Program& program) {
    const GLuint id = program.program.Id();
    if (boundProgram_ != id) {
        program.program.Use();
        boundProgram_ = id;
    }
    if (program.frame == frameSerial_) return;
    // The frame's uniforms, once per frame for each program that draws.
    program.frame = frameSerial_;
    // Forgets the material as well: its values may have changed since the last frame, and another
    // material may now live at the same address.
    program.material = nullptr;
    const MeshUniforms& u = program.uniforms;
    // A variant without some uniform has -1 as its location, and OpenGL ignores a value sent
    // there, so no test is needed for each one.
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, &view_.viewProjection[0][0]);
    glUniform3f(u.ambient, ambient_.r, ambient_.g, ambient_.b);
    if (program.lights > 0) {
        // As many lights as the program was built for, which is also this frame's count, because
        // CollectMeshes chose the variant by it.
        glUniform3fv(u.lightDirection, program.lights, &lightDirections_[0].x);
        glUniform3fv(u.lightColor, program.lights, &lightColors_[0].x);
    }
    glUniform3f(u.eye, view_.position.x, view_.position.y, view_.position.z);
    glUniform3f(u.viewForward, view_.forward.x, view_.forward.y, view_.forward.z);
    glUniform1i(u.orthographic, view_.orthographic ? 1 : 0);
    glUniform4f(u.fog, look_.fog.x, look_.fog.y, look_.fog.z, look_.fog.w);
    glUniform3f(u.fogColor, look_.fogColor.x, look_.fogColor.y, look_.fogColor.z);
    glUniform3f(u.skyTop, look_.skyTop.x, look_.skyTop.y, look_.skyTop.z);
    glUniform3f(u.skyHorizon, look_.skyHorizon.x, look_.skyHorizon.y, look_.skyHorizon.z);
    glUniform3f(u.skyBottom, look_.skyBottom.x, look_.skyBottom.y, look_.skyBottom.z);
    glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, &shadow_.view.lookup[0][0]);
    glUniform1f(u.shadowNormalBias, shadow_.normalBias);
    glUniform4f(u.shadowParams, shadow_.params.x, shadow_.params.y, shadow_.params.z,
                shadow_.params.w);
}

void ScenePass::UseStreamProgram() {
    if (boundProgram_ == streamProgram_.Id()) return;
    streamProgram_.Use();
    boundProgram_ = streamProgram_.Id();
}

// The path without base-instance drawing: it moves the attribute pointers to start at the wanted
// instance. Four attributes take the model matrix's columns of 16 bytes and three the normal
// matrix's of 12, so ObjectData must keep both matrices tightly packed floats.
void ScenePass::BindInstances(const MeshItem& item, std::uint32_t instance) {
    if (item.mesh->vao != boundVao_) {
        glBindVertexArray(item.mesh->vao);
        boundVao_ = item.mesh->vao;
        streamBound_ = false;
    }
    // glVertexAttribPointer records whichever buffer is bound at that moment, so the bind has to
    // come first.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    constexpr GLsizei stride = sizeof(ObjectData);
    const std::size_t base = static_cast<std::size_t>(instance) * sizeof(ObjectData);
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(MeshCache::kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, stride,
                              ByteOffset(base + offsetof(ObjectData, model) + 16 * i));
    }
    for (GLuint i = 0; i < 3; ++i) {
        glVertexAttribPointer(MeshCache::kFirstInstanceAttribute + 4 + i, 3, GL_FLOAT, GL_FALSE,
                              stride, ByteOffset(base + offsetof(ObjectData, normal) + 12 * i));
    }
}

void ScenePass::DrawInstances(const MeshItem& item, std::uint32_t instance, GLsizei count) {
    // Indices are 32 bits wide, so a part starting at index 300 begins at byte 1200.
    const void* firstIndex =
        ByteOffset(static_cast<std::size_t>(item.firstIndex) * sizeof(std::uint32_t));
    const auto indices = static_cast<GLsizei>(item.indexCount);
    // The second test makes sure that the vertex array was set up on this pass's buffer; otherwise
    // its pointers must be set for each draw.
    if (baseInstance_ && item.mesh->instanceBuffer == instanceBuffer_) {
        // The vertex array reads the instance buffer from its start: no pointers to set.
        if (item.mesh->vao != boundVao_) {
            glBindVertexArray(item.mesh->vao);
            boundVao_ = item.mesh->vao;
            streamBound_ = false;
        }
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, indices, GL_UNSIGNED_INT, firstIndex,
                                            count, instance);
    } else {
        BindInstances(item, instance);
        glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, firstIndex, count);
    }
}

// Draws an item and the count - 1 instances after it in the buffer with the item's own program,
// texture and material. The caller must make sure that those instances belong to items alike in
// all of these.
void ScenePass::DrawMesh(const MeshItem& item, bool opaque, GLsizei count) {
    MeshPrograms::Program& program = *item.program;
    UseMeshProgram(program);
    BindTexture(item.texture);
    if (item.coated) {
        // Bound directly, past BindTexture, on the second unit. The main unit is made active again
        // at once, as BindTexture relies on it.
        glActiveTexture(GL_TEXTURE0 + kUnderTextureUnit);
        glBindTexture(GL_TEXTURE_2D, item.underTexture);
        glActiveTexture(GL_TEXTURE0 + kMainTextureUnit);
    }
    if (program.material != item.material || program.opaque != opaque) {
        // Every material uniform comes from the material: the same material's next draw
        // with this program finds them set.
        program.material = item.material;
        program.opaque = opaque;
        SetMaterialUniforms(item, opaque);
    }
    DrawInstances(item, item.instance, count);
    ++drawCalls_;
    // Counts instances, while drawCalls_ counts calls: a run of 20 trees adds 1 there and 20 here.
    meshDraws_ += static_cast<std::uint32_t>(count);
    if (item.program->vertexLit) vertexLitDraws_ += static_cast<std::uint32_t>(count);
}

// Sends only values that come from the material. Anything that differs between objects belongs in
// ObjectData: set here, it would be wrong for the other instances of a run and for the next draw,
// which skips this call when the material is the same.
void ScenePass::SetMaterialUniforms(const MeshItem& item, bool opaque) {
    const MeshUniforms& u = item.program->uniforms;
    const Vec4& st = item.textureTransform;
    glUniform4f(u.textureTransform, st.x, st.y, st.z, st.w);
    glUniform4f(u.color, item.color.r, item.color.g, item.color.b, item.color.a);
    glUniform3f(u.emission, item.emission.x, item.emission.y, item.emission.z);
    glUniform1f(u.opaque, opaque ? 1.0f : 0.0f);
    glUniform3f(u.specular, item.specular.x, item.specular.y, item.specular.z);
    glUniform1f(u.shininess, item.shininess);
    glUniform1f(u.reflectivity, item.reflectivity);
    glUniform1f(u.bump, item.bump);
    if (item.coated) {
        const Vec4& ut = item.underTransform;
        glUniform4f(u.underTransform, ut.x, ut.y, ut.z, ut.w);
        const Color& uc = item.underColor;
        glUniform4f(u.underColor, uc.r, uc.g, uc.b, uc.a);
    }
}

// Uploads the matrices for both passes, then draws the casters from the light's side. It must run
// after Collect and before Draw even in a frame without a sun, because Draw takes its instances
// from the same upload.
void ScenePass::DrawShadowMap() {
    shadowDrawCalls_ = 0;
    UploadInstances();
    if (!shadow_.active) return;
    shadowMap_.Begin(shadow_.resolution, shadow_.view);
    boundVao_ = 0;
    streamBound_ = false;
    const auto sameCaster = [](const MeshItem& a, const MeshItem& b) {
        return a.mesh == b.mesh && a.firstIndex == b.firstIndex && a.indexCount == b.indexCount;
    };
    // Equal casters are neighbours after the sort and their shadow instances are numbered in the
    // same order, so a run needs only its first item: tree, tree, tree, rock makes two calls, of 3
    // and 1 instances.
    for (std::size_t k = 0; k < casters_.size();) {
        const MeshItem& first = meshItems_[casters_[k]];
        std::size_t run = 1;
        while (k + run < casters_.size() && sameCaster(first, meshItems_[casters_[k + run]])) ++run;
        DrawInstances(first, first.shadowInstance, static_cast<GLsizei>(run));
        ++shadowDrawCalls_;
        k += run;
    }
    shadowMap_.End();
    glBindVertexArray(0);
    boundVao_ = 0;
}

// Draws the gradient behind everything as one triangle without vertex data. It comes after the
// opaque pass, so pixels already covered are rejected by the depth test instead of being painted
// twice.
void ScenePass::DrawSky() {
    const Mat4 inverse = glm::inverse(view_.viewProjection);
    skyProgram_.Use();
    boundProgram_ = skyProgram_.Id();
    glUniformMatrix4fv(ku_.inverseViewProjection, 1, GL_FALSE, &inverse[0][0]);
    glUniform3f(ku_.top, look_.skyTop.x, look_.skyTop.y, look_.skyTop.z);
    glUniform3f(ku_.horizon, look_.skyHorizon.x, look_.skyHorizon.y, look_.skyHorizon.z);
    glUniform3f(ku_.bottom, look_.skyBottom.x, look_.skyBottom.y, look_.skyBottom.z);
    glBindVertexArray(skyVao_);
    boundVao_ = skyVao_;
    streamBound_ = false;
    glDepthMask(GL_FALSE);
    // Less-or-equal lets a fragment at the cleared depth of 1.0 pass, which GL_LESS would refuse.
    // Both depth settings are put back below for the draws that follow.
    glDepthFunc(GL_LEQUAL);
    SetCulling(false);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

// Adds the screen rectangle that holds a world-space box, in pixels from the viewport's corner.
// Too large a rectangle costs time only; too small a one would leave the sea missing over
// something under water, so every rounding goes outwards.
void ScenePass::AddWaterRect(const engine::Bounds& box, int width, int height) {
    // The box's outline on screen: its corners in front of the camera, and where its
    // edges cross the near plane (the part behind it is not drawn).
    Vec4 clip[8];
    for (int corner = 0; corner < 8; ++corner) {
        clip[corner] = view_.viewProjection * Vec4(box.Corner(corner), 1.0f);
    }
    Vec2 low{std::numeric_limits<float>::max()};
    Vec2 high{-std::numeric_limits<float>::max()};
    const auto add = [&](const Vec4& c) {
        const Vec2 ndc = Vec2(c) / c.w;
        low = glm::min(low, ndc);
        high = glm::max(high, ndc);
    };
    // Corners nearer than this, or behind the camera, are not divided by w, as their projection
    // would be mirrored or run off to infinity.
    const float nearW = std::max(view_.nearClip, 1.0e-4f);
    for (int corner = 0; corner < 8; ++corner) {
        if (clip[corner].w >= nearW) add(clip[corner]);
        // Each bit of a corner's number stands for one axis, so setting a clear bit leads along an
        // edge: corner 1 pairs with 3 and 5, corner 7 with none, 12 edges in all.
        for (const int axis : {1, 2, 4}) {  // each edge once, from its lower corner
            if ((corner & axis) != 0) continue;
            const Vec4& a = clip[corner];
            const Vec4& b = clip[corner | axis];
            // Finds where the edge meets the near plane: with w of -1 and 3 and a limit of 0.1,
            // the share is 1.1 / 4 = 0.275, and the mixed point has w = 0.1.
            if ((a.w < nearW) != (b.w < nearW)) add(glm::mix(a, b, (nearW - a.w) / (b.w - a.w)));
        }
    }
    // No point was added, so low still holds its starting maximum.
    if (!(low.x <= high.x)) return;  // wholly behind the camera
    // A pixel beyond the box's outline each way: the rasteriser's rounding stays inside.
    const auto pixel = [](float ndc, int size, bool up) {
        // From -1..1 to pixels: on 800 pixels an edge at 0.25 lands at 500, which becomes 499 as a
        // lower bound and 501 as an upper one.
        const float at = (0.5f * ndc + 0.5f) * static_cast<float>(size);
        const float clamped = std::clamp(up ? std::ceil(at) + 1.0f : std::floor(at) - 1.0f, 0.0f,
                                         static_cast<float>(size));
        return static_cast<int>(clamped);
    };
    const PixelRect rect{pixel(low.x, width, false), pixel(low.y, height, false),
                         pixel(high.x, width, true), pixel(high.y, height, true)};
    if (rect.x0 >= rect.x1 || rect.y0 >= rect.y1) return;  // off the screen
    const auto area = [](const PixelRect& r) {
        return static_cast<long long>(r.x1 - r.x0) * static_cast<long long>(r.y1 - r.y0);
    };
    const auto joined = [](const PixelRect& a, const PixelRect& b) {
        return PixelRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                         std::max(a.y1, b.y1)};
    };
    if (waterRectCount_ < kMaxWaterRects) {
        waterRects_[waterRectCount_++] = rect;
        return;
    }
    // Full: joined to the rectangle it grows least.
    std::size_t best = 0;
    long long bestGrowth = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < waterRectCount_; ++i) {
        const long long growth = area(joined(waterRects_[i], rect)) - area(waterRects_[i]);
        if (growth < bestGrowth) {
            bestGrowth = growth;
            best = i;
        }
    }
    // The joined rectangle still covers both boxes, so a full list makes the sea's draw larger but
    // does not lose any of it.
    waterRects_[best] = joined(waterRects_[best], rect);
}

// Blends the sea over the opaque pixels, after the sky has been drawn around them. It relies on
// the stencil marks left by Draw: 1 for opaque, 2 for sea already drawn over the sky, 0 for the
// rest.
void ScenePass::DrawWaterOverOpaque(const MeshItem& water) {
    // Something wholly above the water's top, seen from above it, has no water in front
    // of it: the sea need not be drawn over it. Drawing the whole sea there instead, to
    // find a few pixels under it, costs the software rasteriser a stencil test over
    // every pixel of the sea.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    waterRectCount_ = 0;
    // The shortcut holds only for an eye above the surface in a perspective view; otherwise water
    // can lie in front of things that stand above it, and the whole sea is drawn.
    const bool bounded = !view_.orthographic && view_.position.y > water.top;
    for (std::size_t i = 0; bounded && i < opaqueBoxes_.size(); ++i) {
        // Only its part under the water's top can have water in front of it.
        engine::Bounds under = opaqueBoxes_[i];
        under.max.y = std::min(under.max.y, water.top);
        if (under.min.y < water.top) AddWaterRect(under, viewport[2], viewport[3]);
    }
    glEnable(GL_STENCIL_TEST);
    if (!bounded) {
        // Only the lowest bit is compared, so 1 passes while 0 and 2 do not.
        glStencilFunc(GL_EQUAL, 1, 0x01);  // only over what is opaque
        DrawMesh(water, false);
        glDisable(GL_STENCIL_TEST);
        return;
    }
    // Rectangles may overlap: a pixel the sea is blended over is counted up from 1 to 2
    // and left out of the next rectangle's draw.
    glStencilMask(0x03);
    // Here both bits are compared, so that a pixel raised from 1 to 2 is told apart and refused.
    // The increment happens only where the depth test passes too.
    glStencilFunc(GL_EQUAL, 1, 0x03);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnable(GL_SCISSOR_TEST);
    const std::uint32_t drawn = meshDraws_;
    for (std::size_t i = 0; i < waterRectCount_; ++i) {
        const PixelRect& r = waterRects_[i];
        // The rectangles count from the viewport's corner and the scissor from the framebuffer's,
        // hence the added origin.
        glScissor(viewport[0] + r.x0, viewport[1] + r.y0, r.x1 - r.x0, r.y1 - r.y0);
        DrawMesh(water, false);
    }
    meshDraws_ = drawn + 1;  // one mesh part, drawn in pieces (or none: nothing under it)
    glDisable(GL_SCISSOR_TEST);
    // Back to no stencil writes, as Draw left it, so the marks cannot be changed by the blended
    // items that follow.
    glStencilMask(0x00);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_STENCIL_TEST);
}

bool ScenePass::HasStencil() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    // OpenGL names the stencil of the default framebuffer differently from that of a framebuffer
    // object; the wrong name raises an error.
    const GLenum attachment = framebuffer == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // Must be tested before the size is asked for, since that query is an error on an attachment
    // that does not exist.
    if (type == GL_NONE) return false;
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &bits);
    return bits > 0;
}

// Writes one copy of the matrices per queued item, in the order the lists are drawn. That order
// makes the instances of a run consecutive, so this must follow the sorting in Collect, and the
// lists must not be reordered afterwards.
void ScenePass::UploadInstances() {
    instances_.clear();
    const auto give = [this](MeshItem& item) {
        item.instance = static_cast<std::uint32_t>(instances_.size());
        instances_.push_back(objects_[item.object]);
    };
    for (const std::uint32_t i : opaque_) give(meshItems_[i]);
    for (const std::uint32_t i : layers_) give(meshItems_[i]);
    for (const BlendedItem& item : blended_) {
        if (item.mesh) give(meshItems_[item.index]);
    }
    // Casters get copies of their own because their list is sorted differently from the opaque
    // one, and each needs unbroken runs.
    for (const std::uint32_t i : casters_) {
        MeshItem& item = meshItems_[i];
        item.shadowInstance = static_cast<std::uint32_t>(instances_.size());
        instances_.push_back(objects_[item.object]);
    }
    if (instances_.empty()) return;
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(ObjectData));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Grows by half more than needed, so a slowly growing scene does not change the buffer's size
    // each frame: 1000 bytes reserve 1500.
    if (bytes > instanceCapacityBytes_) instanceCapacityBytes_ = bytes + bytes / 2;
    // Passing no data gives the buffer new storage, so the driver need not wait for draws still
    // reading the last frame's matrices.
    glBufferData(GL_ARRAY_BUFFER, instanceCapacityBytes_, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
}

void ScenePass::DrawOpaque() {
    // Runs of one part and material, each one instanced call; the runs nearest the
    // camera first, so that what they hide is rejected by the depth test before it is
    // shaded. A mesh whose bounds hold the camera (a room seen from inside, the sea) is
    // the backdrop of what stands in it, though its nearest point is the nearest of
    // all: such runs come after the rest, the smallest first (a room before the sea).
    const auto sameDraw = [](const MeshItem& a, const MeshItem& b) {
        return a.mesh == b.mesh && a.firstIndex == b.firstIndex && a.indexCount == b.indexCount &&
               a.material == b.material && a.texture == b.texture && a.program == b.program;
    };
    runs_.clear();
    for (std::size_t k = 0; k < opaque_.size();) {
        const MeshItem& first = meshItems_[opaque_[k]];
        std::size_t run = 1;
        float nearest = first.nearDepth;
        // The largest float marks a run in which no mesh surrounds the camera.
        float smallestAround = first.around ? first.radius : std::numeric_limits<float>::max();
        while (k + run < opaque_.size() && sameDraw(first, meshItems_[opaque_[k + run]])) {
            const MeshItem& item = meshItems_[opaque_[k + run]];
            nearest = std::min(nearest, item.nearDepth);
            if (item.around) smallestAround = std::min(smallestAround, item.radius);
            ++run;
        }
        const bool around = smallestAround < std::numeric_limits<float>::max();
        // The key is a radius for surrounding runs and a near depth for the others; the two are
        // not compared with each other, since the sort separates the groups first. Instances near
        // 12, 3 and 30 m give their run the key 3.
        runs_.push_back({static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(run), around,
                         around ? smallestAround : nearest});
        k += run;
    }
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
        // False sorts before true, so the runs that do not surround the camera are drawn first.
        if (a.around != b.around) return b.around;
        return a.key != b.key ? a.key < b.key : a.first < b.first;
    });
    for (const Run& run : runs_) {
        // Sorting moved whole runs and left opaque_ as it was, so the instances after the run's
        // first item are still its own.
        DrawMesh(meshItems_[opaque_[run.first]], true, static_cast<GLsizei>(run.count));
    }
}

// Draws the collected frame into the bound framebuffer, opaque before sky before blended. Needs
// Collect, the stream's upload and DrawShadowMap to have run for this frame.
void ScenePass::Draw(const StreamBuffer& stream) {
    drawCalls_ = 0;
    meshDraws_ = 0;
    vertexLitDraws_ = 0;
    waterOverSky_ = false;
    // Other passes and the texture uploads have changed the bindings since the last frame, so the
    // remembered ones are dropped before any helper trusts them.
    boundTexture_ = 0;
    boundVao_ = 0;
    streamBound_ = false;

    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    culling_ = true;

    // A new number makes every mesh program's stored uniforms out of date, so each one sends them
    // again at its first draw.
    ++frameSerial_;
    glActiveTexture(GL_TEXTURE0 + kShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.Texture());
    glActiveTexture(GL_TEXTURE0 + kMainTextureUnit);
    streamProgram_.Use();
    glUniformMatrix4fv(su_.viewProjection, 1, GL_FALSE, &view_.viewProjection[0][0]);
    glUniform1i(su_.distanceField, 0);
    glUniform3f(su_.eye, view_.position.x, view_.position.y, view_.position.z);
    glUniform4f(su_.fog, look_.fog.x, look_.fog.y, look_.fog.z, look_.fog.w);
    glUniform3f(su_.fogColor, look_.fogColor.x, look_.fogColor.y, look_.fogColor.z);
    boundProgram_ = streamProgram_.Id();

    // The sea, drawn first of the blended queue, would blend over the sky drawn under
    // it. Where nothing opaque lies under it, it blends itself over the sky's colour
    // instead and the sky is left out there: the opaque pass marks its pixels in the
    // stencil (1), the sea over the sky marks its own (2), the sky fills only what is
    // left (0) and the sea's blended draw only the opaque pixels (a find under water).
    const MeshItem* water = nullptr;
    if (look_.sky && !blended_.empty() && blended_.front().mesh) {
        const MeshItem& first = meshItems_[blended_.front().index];
        // The pointer stays good for the whole function, as nothing is added to meshItems_ while
        // drawing. Without stencil bits, or without the program, the sea is simply blended over
        // the drawn sky.
        if (first.overSkyProgram != nullptr && HasStencil()) water = &first;
    }
    waterOverSky_ = water != nullptr;
    if (water != nullptr) {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    }

    DrawOpaque();

    const auto drawStream = [&](const StreamItem& item) {
        SetCulling(false);
        UseStreamProgram();
        BindStream(stream);
        BindTexture(item.texture);
        stream.Draw(item.first, item.count);
        ++drawCalls_;
    };
    // Still under the stencil set-up above, so opaque lines mark their pixels with 1 as the meshes
    // do.
    for (const std::uint32_t i : opaqueLines_) drawStream(streamItems_[i]);
    if (water != nullptr) {
        // A copy, so that the original keeps its ordinary program for the draw over opaque pixels.
        MeshItem overSky = *water;
        overSky.program = water->overSkyProgram;
        // Through the mask 0x01 the reference 2 compares as 0, so unmarked pixels pass and opaque
        // ones do not. The replace operation still writes the full 2.
        glStencilFunc(GL_EQUAL, 2, 0x01);  // nothing opaque here; marked 2
        // The sea must not enter the depth buffer, or blended things below its surface would be
        // rejected later.
        glDepthMask(GL_FALSE);
        SetCulling(true);
        DrawMesh(overSky, false);
        --meshDraws_;  // one mesh part, drawn in two halves
        glDepthMask(GL_TRUE);
        // Writes stop here, because the replace operation is still set and the sky would wipe out
        // the marks that the sea's second draw depends on.
        glStencilMask(0x00);
        glStencilFunc(GL_EQUAL, 0, 0xFF);  // the sky: neither opaque nor sea over sky
    }
    if (look_.sky) DrawSky();
    if (water != nullptr) glDisable(GL_STENCIL_TEST);

    glEnable(GL_BLEND);
    // Alpha has factors of its own, so that the framebuffer's stays right: half-transparent over
    // opaque gives 0.5 + 1 * 0.5 = 1, where the colour's factors would give 0.75 and let a
    // window's background through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended items are tested against the opaque depth but leave none of their own, so they do
    // not cut each other out; their order comes from the sort.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);  // layers lie exactly on their base
    for (const std::uint32_t i : layers_) {
        SetCulling(true);
        DrawMesh(meshItems_[i], false);
    }
    for (const BlendedItem& item : blended_) {
        if (item.mesh) {
            SetCulling(true);
            const MeshItem& mesh = meshItems_[item.index];
            // Compared by address: only the item chosen above has had its sky half drawn and needs
            // just the rest.
            if (&mesh == water) {
                DrawWaterOverOpaque(mesh);
            } else {
                DrawMesh(mesh, false);
            }
        } else {
            drawStream(streamItems_[item.index]);
        }
    }

    // Leaves depth, blending and bindings in a plain state for the interface, which is drawn next.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace render
