#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Mesh.h"
#include "render/MeshCache.h"
#include "render/MeshPrograms.h"
#include "render/ShaderProgram.h"
#include "render/ShadowMap.h"
#include "render/StreamVertex.h"

namespace engine {
class Camera;
class Engine;
class LineRenderer;
class Log;
class Material;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace render {

class MeshCache;
class StreamBuffer;
class TextureCache;
struct GpuMesh;

// The 3-D part of a frame, seen through one camera: meshes with every material of their
// renderers, line strips facing the camera, sprites and particle billboards.
//
// Collect (before the frame's geometry is uploaded) reads the scene, uploads meshes and
// textures the caches lack and appends the CPU-built geometry to the frame's stream;
// DrawShadowMap (before the frame's framebuffer is cleared) renders the sun's shadow map;
// Draw then draws, in this order:
//   1. opaque draws (LitOpaque, LitCoated, and Unlit whose colour is opaque), sorted to
//      save state changes, runs of one mesh part with one material drawn as one
//      instanced call, nearest first but meshes whose bounds hold the camera last,
//      depth written; opaque lines;
//   2. the sky, where nothing was drawn (when the scene's settings switch it on);
//   3. extra layers of opaque renderers (a material slot past the mesh's last part: a
//      find's dirt), over their base in the order collected, blended by colour alpha
//      times texture alpha, depth tested equal-or-nearer, not written;
//   4. everything blended (LitTransparent, Water, see-through Unlit, translucent lines,
//      sprites, particle effects), by sorting order (sprites; the rest 0) then back to
//      front by the view depth of its centre, depth tested, not written.
// Lit shading sums up to shaders::kMaxLights directional lights and the scene's ambient
// colour, the first shadow-casting light dimmed where its shadow map says so, plus each
// material's highlight, reflection and "_EmissionColor"; meshes, lines, sprites and
// particles are fogged by distance. Vectors keep their capacity between frames: a frame
// of a scene already seen allocates nothing.
class ScenePass {
public:
    ScenePass() = default;
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;
    ~ScenePass();

    bool Initialise(std::string& error);
    // The buffer of the frame's InstanceData, for the mesh cache's vertex arrays.
    GLuint InstanceBuffer() const { return instanceBuffer_; }

    // Reads the scene for a drawable of the given aspect (width / height). Returns false,
    // collecting nothing, when the scene has no active camera.
    bool Collect(engine::Engine& engine, float aspect, MeshCache& meshes, TextureCache& textures,
                 std::vector<StreamVertex>& stream);
    // Sends the frame's instance data and renders the sun's shadow map when a light
    // casts shadows; the framebuffer and viewport bound before are bound again after.
    void DrawShadowMap();
    // Draws what Collect gathered; `stream` holds the uploaded frame geometry.
    void Draw(const StreamBuffer& stream);

    // The camera's clear colour, or the sky's horizon colour while the sky is on.
    engine::Color ClearColor() const { return clearColor_; }
    // Draw calls and mesh draws of the last Draw, and draw calls of the last shadow map
    // (0 when no light cast shadows).
    std::uint32_t DrawCalls() const { return drawCalls_; }
    std::uint32_t MeshDraws() const { return meshDraws_; }
    // Whether the last Draw drew the first blended item, a mirror (the sea), over the sky
    // itself where nothing opaque lies under it, instead of over the sky drawn there.
    bool WaterOverSky() const { return waterOverSky_; }
    // Mesh draws of the last Draw lit per vertex (flat meshes of plain surfaces).
    std::uint32_t VertexLitDraws() const { return vertexLitDraws_; }
    std::uint32_t ShadowDrawCalls() const { return shadowDrawCalls_; }
    // Texels a side of the last Collect's shadow map; 0 when no light cast shadows.
    int ShadowResolution() const { return shadow_.active ? shadow_.resolution : 0; }
    // Radius in metres of the sphere of the scene that map covers; 0 without shadows.
    float ShadowAreaRadius() const { return shadow_.active ? shadow_.areaRadius : 0.0f; }
    // Metres a texel of that map covers; 0 without shadows.
    float ShadowTexelMetres() const {
        return shadow_.active ? shadow_.view.texelUv * shadow_.view.depthRange : 0.0f;
    }
    // Whether lit surfaces read that map with the two-comparison filter.
    bool SoftShadows() const { return shadow_.active && shadow_.filter == ShadowFilter::Soft; }

private:
    enum class Queue : std::uint8_t { Opaque, Layer, Blended };
    using ObjectData = InstanceData;
    struct MeshItem {
        const GpuMesh* mesh = nullptr;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        std::uint32_t object = 0;                    // index into objects_
        std::uint32_t instance = 0;                  // index into instances_, given before drawing
        std::uint32_t shadowInstance = 0;            // likewise for the shadow map (casters only)
        const engine::Material* material = nullptr;  // identity for batching
        MeshPrograms::Program* program = nullptr;    // the variant that draws it
        // A blended mirror (the sea) with the sky on: the variant for where only the sky
        // lies under it (MeshSurface::MirrorOverSky); else null.
        MeshPrograms::Program* overSkyProgram = nullptr;
        float top = 0.0f;  // with overSkyProgram: the world height of its highest point
        GLuint texture = 0;
        engine::Vec4 textureTransform{1.0f, 1.0f, 0.0f, 0.0f};  // scale, offset
        engine::Color color;
        engine::Vec3 emission{0.0f};
        engine::Vec3 specular{0.0f};  // highlight colour; black for none
        float shininess = 24.0f;
        float reflectivity = 0.0f;
        float bump = 0.0f;
        // LitCoated: the under-surface.
        GLuint underTexture = 0;
        engine::Vec4 underTransform{1.0f, 1.0f, 0.0f, 0.0f};
        engine::Color underColor;
        float depth = 0.0f;      // view depth of the renderer's bounds centre
        float nearDepth = 0.0f;  // view depth of the nearest point of its bounding sphere
        float radius = 0.0f;     // of that sphere
        bool around = false;     // the sphere holds the camera: a room seen from inside
        bool lit = true;
        bool coated = false;
        bool castsShadows = false;  // drawn into the shadow map (listed in casters_)
    };
    struct StreamItem {
        GLint first = 0;
        GLsizei count = 0;
        GLuint texture = 0;
    };
    struct Run {  // opaque items [first, first + count) of opaque_, drawn as one call
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        bool around = false;  // an instance's bounds hold the camera
        float key = 0.0f;     // around: the least such radius; else the least near depth
    };
    struct PixelRect {  // [x0, x1) x [y0, y1), from the bottom left
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    struct BlendedItem {
        int order = 0;  // sprites' sorting order; 0 for the rest
        float depth = 0.0f;
        std::uint32_t sequence = 0;  // collection order: ties keep it
        bool mesh = false;           // a MeshItem, else a StreamItem
        std::uint32_t index = 0;
    };
    struct View {
        engine::Mat4 view{1.0f};
        engine::Mat4 viewProjection{1.0f};
        engine::Vec3 position{0.0f};
        engine::Vec3 right{1.0f, 0.0f, 0.0f};
        engine::Vec3 up{0.0f, 1.0f, 0.0f};
        float nearClip = 0.1f;  // metres in front of the eye
        engine::Vec3 forward{0.0f, 0.0f, 1.0f};
        bool orthographic = false;
    };
    // The look of the world this frame (RenderSettings), as the shaders take it.
    struct Look {
        bool sky = false;
        engine::Vec3 skyTop{0.0f}, skyHorizon{0.0f}, skyBottom{0.0f};
        engine::Vec4 fog{0.0f};  // start, 1 / (end - start), maximum share (0: none)
        engine::Vec3 fogColor{0.0f};
    };
    struct Shadow {
        bool active = false;
        ShadowFilter filter = ShadowFilter::None;
        int resolution = 0;
        ShadowView view;
        float areaRadius = 1.0f;    // metres
        engine::Vec4 params{0.0f};  // strength, filter step, depth bias, rim fade
        float normalBias = 0.0f;
    };

    void CollectLights(engine::Engine& engine, const engine::Camera& camera, float aspect);
    void CollectLook(engine::Engine& engine, const engine::Camera& camera);
    void CollectMeshes(engine::MeshRenderer& renderer, MeshCache& meshes, TextureCache& textures,
                       engine::Log& log);
    void CollectLine(const engine::LineRenderer& line, TextureCache& textures,
                     std::vector<StreamVertex>& stream);
    void CollectSprite(const engine::SpriteRenderer& sprite, TextureCache& textures,
                       std::vector<StreamVertex>& stream);
    void CollectParticles(const engine::ParticleSystem& effect, std::vector<StreamVertex>& stream);
    float ViewDepth(engine::Vec3 world) const;
    // Whether a sphere of world space touches the camera's view, or the shadow map's box.
    bool InView(engine::Vec3 centre, float radius) const;
    bool CastsIntoShadowMap(engine::Vec3 centre, float radius) const;
    void AddBlended(int order, float depth, bool mesh, std::uint32_t index);

    // Points the instance attributes of the item's vertex array at its instances from
    // `instance` on (without base instances).
    void BindInstances(const MeshItem& item, std::uint32_t instance);
    // Draws `count` instances of the item's part, from `instance` on in the buffer.
    void DrawInstances(const MeshItem& item, std::uint32_t instance, GLsizei count);
    // Draws `count` instances of the item's part, the item's instance first.
    void DrawMesh(const MeshItem& item, bool opaque, GLsizei count = 1);
    // The uniforms of the item's material, for the opaque queue or for blending.
    void SetMaterialUniforms(const MeshItem& item, bool opaque);
    void DrawSky();
    // The sea's blended half, over what is opaque under it (stencil 1): only inside the
    // screen boxes of the opaque things that reach below its top, each pixel once.
    void DrawWaterOverOpaque(const MeshItem& water);
    // Adds the screen rectangle of the box's part in front of the near plane to
    // waterRects_ (when full, joined to the one it grows least).
    void AddWaterRect(const engine::Bounds& box, int width, int height);
    // Whether the framebuffer being drawn has a stencil buffer.
    static bool HasStencil();
    // Draws the opaque queue, one instanced call per run of the same part and material.
    void DrawOpaque();
    void UploadInstances();
    // Binds the program, with this frame's uniforms when it has not had them yet.
    void UseMeshProgram(MeshPrograms::Program& program);
    void UseStreamProgram();
    void BindTexture(GLuint texture);
    void BindStream(const StreamBuffer& stream);
    void SetCulling(bool on);

    MeshPrograms meshPrograms_;
    ShaderProgram streamProgram_;
    ShaderProgram skyProgram_;
    struct StreamUniforms {
        GLint viewProjection = -1, texture = -1, distanceField = -1;
        GLint eye = -1, fog = -1, fogColor = -1;
    } su_;
    struct SkyUniforms {
        GLint inverseViewProjection = -1, top = -1, horizon = -1, bottom = -1;
    } ku_;
    GLuint skyVao_ = 0;  // no attributes: the sky's triangle comes from the vertex index
    ShadowMap shadowMap_;
    GLuint particleTexture_ = 0;  // soft white disc
    GLuint instanceBuffer_ = 0;   // per-instance matrices of the frame's mesh draws
    bool baseInstance_ = false;   // the driver draws from a base instance (GL 4.2)
    GLsizeiptr instanceCapacityBytes_ = 0;

    View view_;
    engine::Vec4 frustum_[6];  // the view's planes: inside where dot(xyz, p) + w >= 0
    Look look_;
    Shadow shadow_;
    engine::Color clearColor_ = engine::Color::Black();
    engine::Color ambient_ = engine::Color::Black();
    int lightCount_ = 0;
    std::vector<engine::Vec3> lightDirections_;
    std::vector<engine::Vec3> lightColors_;

    std::vector<ObjectData> objects_;    // one per mesh renderer drawn
    std::vector<ObjectData> instances_;  // one per mesh draw, in draw order
    std::vector<MeshItem> meshItems_;
    std::vector<StreamItem> streamItems_;
    std::vector<std::uint32_t> opaque_;       // mesh items, sorted for state changes
    std::vector<Run> runs_;                   // of opaque_, in drawing order
    std::vector<std::uint32_t> casters_;      // mesh items drawn into the shadow map
    std::vector<std::uint32_t> opaqueLines_;  // stream items
    std::vector<std::uint32_t> layers_;       // mesh items, in collection order
    std::vector<BlendedItem> blended_;
    std::vector<std::pair<float, std::uint32_t>> particleOrder_;
    std::vector<engine::Vec3> linePoints_;     // world positions of the line being built
    std::vector<engine::Bounds> opaqueBoxes_;  // world boxes of the drawn meshes and opaque lines
    static constexpr std::size_t kMaxWaterRects = 16;
    std::array<PixelRect, kMaxWaterRects> waterRects_{};
    std::size_t waterRectCount_ = 0;
    std::uint32_t sequence_ = 0;

    // Draw state of the current Draw.
    GLuint boundProgram_ = 0;
    GLuint boundTexture_ = 0;
    GLuint boundVao_ = 0;
    bool streamBound_ = false;
    bool culling_ = true;
    std::uint32_t drawCalls_ = 0;
    std::uint32_t meshDraws_ = 0;
    std::uint32_t vertexLitDraws_ = 0;
    bool waterOverSky_ = false;
    std::uint32_t shadowDrawCalls_ = 0;
    std::uint64_t frameSerial_ = 0;  // counts Draw calls, for the programs' frame uniforms
};

}  // namespace render
