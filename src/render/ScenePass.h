#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "render/ShaderProgram.h"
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
// textures the caches lack and appends the CPU-built geometry to the frame's stream; Draw
// then draws, in this order:
//   1. opaque draws (LitOpaque, and Unlit whose colour is opaque), sorted to save state
//      changes, depth written; opaque lines;
//   2. extra layers of opaque renderers (a material slot past the mesh's last part: a
//      find's dirt), over their base in the order collected, blended by colour alpha
//      times texture alpha, depth tested equal-or-nearer, not written;
//   3. everything blended (LitTransparent, Water, see-through Unlit, translucent lines,
//      sprites, particle effects), by sorting order (sprites; the rest 0) then back to
//      front by the view depth of its centre, depth tested, not written.
// Lit shading sums up to shaders::kMaxLights directional lights and the scene's ambient
// colour, plus each material's "_EmissionColor". Vectors keep their capacity between
// frames: a frame of a scene already seen allocates nothing.
class ScenePass {
public:
    ScenePass() = default;
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;
    ~ScenePass();

    bool Initialise(std::string& error);

    // Reads the scene for a drawable of the given aspect (width / height). Returns false,
    // collecting nothing, when the scene has no active camera.
    bool Collect(engine::Engine& engine, float aspect, MeshCache& meshes, TextureCache& textures,
                 std::vector<StreamVertex>& stream);
    // Draws what Collect gathered; `stream` holds the uploaded frame geometry.
    void Draw(const StreamBuffer& stream);

    engine::Color ClearColor() const { return clearColor_; }
    // Draw calls and mesh draws of the last Draw.
    std::uint32_t DrawCalls() const { return drawCalls_; }
    std::uint32_t MeshDraws() const { return meshDraws_; }

private:
    enum class Queue : std::uint8_t { Opaque, Layer, Blended };
    struct ObjectData {
        engine::Mat4 model{1.0f};
        glm::mat3 normal{1.0f};
    };
    struct MeshItem {
        const GpuMesh* mesh = nullptr;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        std::uint32_t object = 0;  // index into objects_
        GLuint texture = 0;
        engine::Vec4 textureTransform{1.0f, 1.0f, 0.0f, 0.0f};  // scale, offset
        engine::Color color;
        engine::Vec3 emission{0.0f};
        float depth = 0.0f;  // view depth of the renderer's bounds centre
        bool lit = true;
    };
    struct StreamItem {
        GLint first = 0;
        GLsizei count = 0;
        GLuint texture = 0;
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
        engine::Vec3 forward{0.0f, 0.0f, 1.0f};
        bool orthographic = false;
    };

    void CollectLights(engine::Engine& engine);
    void CollectMeshes(engine::MeshRenderer& renderer, MeshCache& meshes, TextureCache& textures,
                       engine::Log& log);
    void CollectLine(const engine::LineRenderer& line, TextureCache& textures,
                     std::vector<StreamVertex>& stream);
    void CollectSprite(const engine::SpriteRenderer& sprite, TextureCache& textures,
                       std::vector<StreamVertex>& stream);
    void CollectParticles(const engine::ParticleSystem& effect, std::vector<StreamVertex>& stream);
    float ViewDepth(engine::Vec3 world) const;
    void AddBlended(int order, float depth, bool mesh, std::uint32_t index);

    void DrawMesh(const MeshItem& item, bool opaque);
    void UseMeshProgram();
    void UseStreamProgram();
    void BindTexture(GLuint texture);
    void BindStream(const StreamBuffer& stream);
    void SetCulling(bool on);

    ShaderProgram meshProgram_;
    ShaderProgram streamProgram_;
    struct MeshUniforms {
        GLint model = -1, normal = -1, viewProjection = -1, textureTransform = -1;
        GLint color = -1, emission = -1, ambient = -1, lightCount = -1;
        GLint lightDirection = -1, lightColor = -1, lit = -1, opaque = -1, texture = -1;
    } mu_;
    struct StreamUniforms {
        GLint viewProjection = -1, texture = -1, distanceField = -1;
    } su_;
    GLuint particleTexture_ = 0;  // soft white disc

    View view_;
    engine::Color clearColor_ = engine::Color::Black();
    engine::Color ambient_ = engine::Color::Black();
    int lightCount_ = 0;
    std::vector<engine::Vec3> lightDirections_;
    std::vector<engine::Vec3> lightColors_;

    std::vector<ObjectData> objects_;
    std::vector<MeshItem> meshItems_;
    std::vector<StreamItem> streamItems_;
    std::vector<std::uint32_t> opaque_;       // mesh items, sorted for state changes
    std::vector<std::uint32_t> opaqueLines_;  // stream items
    std::vector<std::uint32_t> layers_;       // mesh items, in collection order
    std::vector<BlendedItem> blended_;
    std::vector<std::pair<float, std::uint32_t>> particleOrder_;
    std::vector<engine::Vec3> linePoints_;  // world positions of the line being built
    std::uint32_t sequence_ = 0;

    // Draw state of the current Draw.
    GLuint boundProgram_ = 0;
    GLuint boundTexture_ = 0;
    GLuint boundVao_ = 0;
    bool streamBound_ = false;
    bool culling_ = true;
    std::uint32_t boundObject_ = 0xFFFFFFFFu;
    std::uint32_t drawCalls_ = 0;
    std::uint32_t meshDraws_ = 0;
};

}  // namespace render
