#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace render {

// What the renderer has done so far, for tests, benchmarks and the frame-time overlay.
struct RenderStats {
    std::uint64_t frames = 0;           // Render calls that drew
    std::uint64_t textureUploads = 0;   // engine textures sent to the GPU (first and again)
    std::uint64_t meshUploads = 0;      // meshes sent to the GPU
    std::uint32_t drawCalls = 0;        // of the last frame drawn (the shadow map's apart)
    std::uint32_t shadowDrawCalls = 0;  // into the sun's shadow map in the last frame
    int shadowResolution = 0;           // texels a side of that map (0: no shadows)
    float shadowAreaRadius = 0.0f;      // metres: the sphere of the scene it covers
    float shadowTexelMetres = 0.0f;     // the width of one of its texels
    bool softShadows = false;           // read with the two-comparison filter
    std::uint32_t meshDraws = 0;        // mesh parts drawn in the last frame
    std::uint32_t vertexLitDraws = 0;   // of those, lit per vertex (flat, plain surface)
    bool waterOverSky = false;          // the sea blended itself over the sky's colour
    std::uint32_t streamVertices = 0;   // CPU-built vertices of the last frame
};

// Draws an engine scene with OpenGL 3.3 core: the active camera of highest depth, lit
// meshes with every material of their renderers (shadows of the sun, highlights, the
// sea's reflection of the sky), lines, sprites, particles, the sky where nothing is and
// distance fog over all of them, then the UI canvas on top. Needs a current OpenGL 3.3 core context
// whose functions libepoxy resolves; every call is made on the thread that owns that context.
//
// GPU resources are made on first use and kept: a mesh is uploaded once, a texture
// again only when its version changes. Drawing a frame allocates nothing once the
// scene's resources have been seen.
class Renderer {
public:
    Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    // Releases the GPU resources: the context must still be current.
    ~Renderer();

    // Compiles the shaders and builds the glyph atlas from the DejaVu Sans font. Returns
    // false and fills `error` with a one-line reason when that cannot be done (no 3.3
    // context, a shader that does not compile, the font file missing).
    bool Initialise(std::string& error);
    bool Initialised() const;

    // Draws the engine's current scene into the bound framebuffer of the given drawable
    // size. A size of zero in either direction (a minimised window) draws nothing. The
    // user interface lays out against the engine's screen size (Engine::SetScreenSize),
    // which should be this same size. Before a successful Initialise it draws nothing.
    void Render(engine::Engine& engine, int widthPixels, int heightPixels);

    // Draws only the user interface of `engine` (another engine than the game's: the
    // app's own overlay) over what the framebuffer already holds, without clearing it and
    // without the overlay text. Same size rules as Render; RenderStats count only Render.
    void RenderInterface(engine::Engine& engine, int widthPixels, int heightPixels);

    // A line of text drawn over everything in the top-left corner (the frame-time
    // overlay); empty hides it.
    void SetOverlayText(std::string_view text);

    // Reads the bound framebuffer as 8-bit RGBA, rows from the top down (the order PNG
    // files use). A size of zero in either direction gives an empty buffer.
    void ReadPixels(int widthPixels, int heightPixels, std::vector<std::uint8_t>& rgba) const;

    const RenderStats& Stats() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace render
