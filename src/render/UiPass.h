#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/GlyphAtlas.h"
#include "render/ShaderProgram.h"
#include "render/StreamVertex.h"
#include "render/TextLayout.h"

namespace engine {
class Engine;
}

namespace render {

class StreamBuffer;
class TextureCache;

// The user interface over the 3-D view, in screen pixels (origin lower-left): every
// graphic of the engine's UI draw list, back to front (images with their colour, type
// and fill, text labels from the glyph atlas; a button shows through its image), then
// the overlay line in the top-left corner. Consecutive graphics that sample the same
// texture share one draw call. Blended, no depth.
class UiPass {
public:
    UiPass() = default;
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;
    ~UiPass();

    // Renders the glyph atlas from the font and uploads it. Returns false with a one-line
    // reason when the font is missing or unreadable or the shader does not build.
    bool Initialise(std::string& error);

    // Builds the interface's triangles into `stream` for a drawable of the given size,
    // the overlay text last unless `withOverlayText` is false.
    void Collect(engine::Engine& engine, int widthPixels, int heightPixels, TextureCache& textures,
                 std::vector<StreamVertex>& stream, bool withOverlayText = true);
    void Draw(const StreamBuffer& stream, int widthPixels, int heightPixels);

    // Empty hides the overlay. Keeps the string's capacity.
    void SetOverlayText(std::string_view text) { overlay_.assign(text.data(), text.size()); }
    const std::string& OverlayText() const { return overlay_; }

    const GlyphAtlas& Atlas() const { return atlas_; }
    std::uint32_t DrawCalls() const { return drawCalls_; }

private:
    struct Batch {
        GLuint texture = 0;
        bool distanceField = false;
        GLint first = 0;
        GLsizei count = 0;
    };
    void AddBatch(GLuint texture, bool distanceField, GLint first, GLsizei count);
    void CollectOverlay(int widthPixels, int heightPixels, GLuint white,
                        std::vector<StreamVertex>& stream);

    ShaderProgram program_;
    GLint viewProjection_ = -1;
    GLint texture_ = -1;
    GLint distanceField_ = -1;
    GlyphAtlas atlas_;
    GLuint atlasTexture_ = 0;
    TextLayout layout_;
    std::vector<Batch> batches_;
    std::string overlay_;
    std::uint32_t drawCalls_ = 0;
};

}  // namespace render
