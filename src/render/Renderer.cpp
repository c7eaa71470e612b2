/*
 * Runs a frame from start to finish over the scene pass and the interface pass, and owns what they
 * share: the mesh and texture caches, one CPU vertex list and the stream buffer it is uploaded to.
 * A frame first collects both passes into that list, then uploads it once, then draws the shadow
 * map, the scene and the interface. The passes remember offsets into the list, so nothing may be
 * added between the upload and the draws. All of it lives in State, which Initialise builds aside
 * and swaps in only when every step has succeeded.
 */
#include "render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/runtime/Engine.h"
#include "render/GlCheck.h"
#include "render/MeshCache.h"
#include "render/ScenePass.h"
#include "render/StreamBuffer.h"
#include "render/TextureCache.h"
#include "render/UiPass.h"

namespace render {
namespace {

constexpr std::uint64_t kSweepEveryFrames = 300;  // release GPU copies of gone assets

}  // namespace

struct Renderer::State {
    bool ready = false;
    MeshCache meshes;
    TextureCache textures;
    StreamBuffer stream;
    ScenePass scene;
    UiPass ui;
    std::vector<StreamVertex> vertices;
    RenderStats stats;
};

Renderer::Renderer() : state_(std::make_unique<State>()) {}

Renderer::~Renderer() = default;

bool Renderer::Initialise(std::string& error) {
    if (state_->ready) return true;
    // libepoxy gives the version as ten times the major number plus the minor, so 33 is OpenGL
    // 3.3.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        const int version = epoxy_gl_version();
        error = "the renderer needs an OpenGL 3.3 core context; the current one is " +
                (version > 0 ? "version " + std::to_string(version / 10) + "." +
                                   std::to_string(version % 10)
                             : std::string("missing"));
        return false;
    }
    // A fresh state, so that a failed attempt leaves nothing half made behind.
    auto state = std::make_unique<State>();
    state->textures.Create();
    state->stream.Create();
    if (!state->scene.Initialise(error)) return false;
    // The meshes read their per-instance matrices from the scene pass's buffer, which exists only
    // once that pass is initialised.
    state->meshes.SetInstanceBuffer(state->scene.InstanceBuffer());
    if (!state->ui.Initialise(error)) return false;
    state->vertices.reserve(4096);
#ifndef NDEBUG
    if (const GLenum glError = glGetError(); glError != GL_NO_ERROR) {
        error = std::string("the renderer's set-up raised ") + GlErrorName(glError);
        return false;
    }
#endif
    state->ready = true;
    // The text may have been set before Initialise; it is carried over, as the old state is about
    // to be destroyed.
    state->ui.SetOverlayText(state_->ui.OverlayText());
    state_ = std::move(state);
    return true;
}

bool Renderer::Initialised() const {
    return state_->ready;
}

void Renderer::Render(engine::Engine& engine, int widthPixels, int heightPixels) {
    State& s = *state_;
    if (!s.ready || widthPixels <= 0 || heightPixels <= 0) return;

    s.vertices.clear();
    const float aspect = static_cast<float>(widthPixels) / static_cast<float>(heightPixels);
    const bool hasCamera = s.scene.Collect(engine, aspect, s.meshes, s.textures, s.vertices);
    s.ui.Collect(engine, widthPixels, heightPixels, s.textures, s.vertices);
    s.stream.Upload(s.vertices);
    // Called even when no light casts shadows: it also uploads the instance matrices that Draw
    // reads.
    if (hasCamera) s.scene.DrawShadowMap();

    // Viewport, scissor and write masks are set after the shadow pass, and before the clear,
    // because glClear obeys the scissor and every mask.
    glViewport(0, 0, widthPixels, heightPixels);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_MULTISAMPLE);  // smooths edges where the framebuffer has samples
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const engine::Color clear = s.scene.ClearColor();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClearDepth(1.0);
    // The scene pass can leave the stencil mask at 0 after drawing the sea; without this the next
    // clear would keep the old marks.
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (hasCamera) s.scene.Draw(s.stream);
    s.ui.Draw(s.stream, widthPixels, heightPixels);
    CheckGlErrors(engine.Log(), "the frame");

    RenderStats& stats = s.stats;
    ++stats.frames;
    stats.textureUploads = s.textures.UploadCount();
    stats.meshUploads = s.meshes.UploadCount();
    // Without a camera the scene's Draw is skipped and its counters still hold an earlier frame,
    // so zeros are reported instead.
    stats.drawCalls = (hasCamera ? s.scene.DrawCalls() : 0) + s.ui.DrawCalls();
    stats.meshDraws = hasCamera ? s.scene.MeshDraws() : 0;
    stats.vertexLitDraws = hasCamera ? s.scene.VertexLitDraws() : 0;
    stats.waterOverSky = hasCamera && s.scene.WaterOverSky();
    stats.shadowDrawCalls = hasCamera ? s.scene.ShadowDrawCalls() : 0;
    stats.shadowResolution = hasCamera ? s.scene.ShadowResolution() : 0;
    stats.shadowAreaRadius = hasCamera ? s.scene.ShadowAreaRadius() : 0.0f;
    stats.shadowTexelMetres = hasCamera ? s.scene.ShadowTexelMetres() : 0.0f;
    stats.softShadows = hasCamera && s.scene.SoftShadows();
    stats.streamVertices = static_cast<std::uint32_t>(s.vertices.size());
    if (stats.frames % kSweepEveryFrames == 0) {
        s.meshes.Sweep();
        s.textures.Sweep();
    }
}

void Renderer::RenderInterface(engine::Engine& engine, int widthPixels, int heightPixels) {
    State& s = *state_;
    if (!s.ready || widthPixels <= 0 || heightPixels <= 0) return;
    s.vertices.clear();
    // Reuses the vertex list and stream buffer of Render, so it must come after that frame's
    // draws, not between its steps. The last argument leaves the overlay text out.
    s.ui.Collect(engine, widthPixels, heightPixels, s.textures, s.vertices, false);
    s.stream.Upload(s.vertices);
    glViewport(0, 0, widthPixels, heightPixels);
    glDisable(GL_SCISSOR_TEST);
    s.ui.Draw(s.stream, widthPixels, heightPixels);
    CheckGlErrors(engine.Log(), "the interface");
}

void Renderer::SetOverlayText(std::string_view text) {
    state_->ui.SetOverlayText(text);
}

void Renderer::ReadPixels(int widthPixels, int heightPixels,
                          std::vector<std::uint8_t>& rgba) const {
    if (widthPixels <= 0 || heightPixels <= 0) {
        rgba.clear();
        return;
    }
    const auto rowBytes = static_cast<std::size_t>(widthPixels) * 4;
    rgba.resize(rowBytes * static_cast<std::size_t>(heightPixels));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, widthPixels, heightPixels, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL reads bottom row first; swap rows in place for top-down order.
    std::vector<std::uint8_t> row(rowBytes);
    // The two indices meet in the middle: of five rows, 0 swaps with 4 and 1 with 3, while row 2
    // stays where it is.
    for (int top = 0, bottom = heightPixels - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = rgba.data() + rowBytes * static_cast<std::size_t>(top);
        std::uint8_t* b = rgba.data() + rowBytes * static_cast<std::size_t>(bottom);
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

// The reference points into the current state, which a first successful Initialise replaces; fetch
// it again after that.
const RenderStats& Renderer::Stats() const {
    return state_->stats;
}

}  // namespace render
