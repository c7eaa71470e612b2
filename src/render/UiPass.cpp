/*
 * Draws the interface in two steps: Collect appends triangles to the caller's stream and records
 * which vertex ranges use which texture, and Draw replays those ranges from the stream buffer. The
 * buffer must by then hold the same vertices at the same positions. Initialise comes before both,
 * since text needs the built atlas and Draw needs the program and its uniforms. Images and text
 * share one shader, switched by a distance-field flag. There is no depth test, so the order of the
 * batches is the painting order.
 */
#include "render/UiPass.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/ImageGeometry.h"
#include "render/ShaderSources.h"
#include "render/StreamBuffer.h"
#include "render/TextureCache.h"

namespace render {
namespace {

constexpr engine::Color kOverlayBack{0.0f, 0.0f, 0.0f, 0.6f};
constexpr engine::Color kOverlayText{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

UiPass::~UiPass() {
    if (atlasTexture_ != 0) glDeleteTextures(1, &atlasTexture_);
}

// Stops at the first failure. The atlas texture is created last, so after a failure its id is
// still 0 and the destructor has none to delete.
bool UiPass::Initialise(std::string& error) {
    if (!program_.Build("interface", shaders::kStreamVertex, shaders::kStreamFragment, error)) {
        return false;
    }
    batches_.reserve(64);
    viewProjection_ = program_.Uniform("uViewProjection");
    texture_ = program_.Uniform("uTexture");
    distanceField_ = program_.Uniform("uDistanceField");

    const std::string font = GlyphAtlas::FindDefaultFont(error);
    if (font.empty()) return false;
    if (!atlas_.Build(font, error)) return false;

    // One byte per texel, read as white with the distance in alpha.
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Rows are one byte per texel and tightly packed; the default alignment of 4 would skew an
    // atlas whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.Width(), atlas_.Height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas_.Pixels().data());
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return true;
}

// Extends only the last batch, and only when the new range follows it directly; joining an earlier
// one would change what paints over what. Ranges 0 to 6 and 6 to 12 with equal settings become one
// batch of 12 vertices. Empty ranges are dropped, so they do not split a run.
void UiPass::AddBatch(GLuint texture, bool distanceField, GLint first, GLsizei count) {
    if (count <= 0) return;
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (last.texture == texture && last.distanceField == distanceField &&
            last.first + last.count == first) {
            last.count += count;
            return;
        }
    }
    batches_.push_back({texture, distanceField, first, count});
}

void UiPass::Collect(engine::Engine& engine, int widthPixels, int heightPixels,
                     TextureCache& textures, std::vector<StreamVertex>& stream,
                     bool withOverlayText) {
    batches_.clear();
    for (const engine::UiDrawItem& item : engine::EventSystem::Of(engine).DrawList()) {
        const engine::Graphic* graphic = item.graphic.Get();
        const engine::RectTransform* rect = item.rect.Get();
        if (graphic == nullptr || rect == nullptr || !graphic->IsActiveAndEnabled()) continue;
        // Tested before the texture lookup, so an invisible image does not cause an upload.
        if (graphic->GetColor().a <= 0.0f) continue;
        const engine::Rect screen = rect->ScreenRect();
        // Ranges count from the stream's current size, so vertices already in it are left out of
        // these batches.
        const auto first = static_cast<GLint>(stream.size());
        if (const auto* image = dynamic_cast<const engine::Image*>(graphic)) {
            const GLuint texture = textures.Get(image->GetTexture());
            ImageGeometry::Append(ImageShape::Of(*image, rect->ScreenScale()), screen, stream);
            AddBatch(texture, false, first, static_cast<GLsizei>(stream.size()) - first);
        } else if (const auto* text = dynamic_cast<const engine::Text*>(graphic)) {
            TextLayout::Style style;
            // The layout works in screen pixels: a font size of 20 at a scale of 1.5 gives lines
            // of 30.
            style.lineHeightPixels = text->FontSize() * rect->ScreenScale().y;
            style.horizontal = text->GetHorizontalAlignment();
            style.vertical = text->GetVerticalAlignment();
            style.wrap = text->Wrap();
            style.color = text->GetColor();
            layout_.Append(atlas_, text->GetText(), screen, style, stream);
            AddBatch(atlasTexture_, true, first, static_cast<GLsizei>(stream.size()) - first);
        }
    }
    if (withOverlayText && !overlay_.empty())
        CollectOverlay(widthPixels, heightPixels, textures.White(), stream);
}

// Measures every line before emitting anything, because the backing quad must precede the text in
// the stream to lie beneath it.
void UiPass::CollectOverlay(int widthPixels, int heightPixels, GLuint white,
                            std::vector<StreamVertex>& stream) {
    // Readable at any window size: a 24th of the shorter side, at least 14 pixels.
    const float lineHeight = std::max(
        14.0f, std::round(static_cast<float>(std::min(widthPixels, heightPixels)) / 24.0f));
    const float margin = std::round(lineHeight * 0.3f);
    float width = 0.0f;
    int lines = 0;
    std::string_view rest = overlay_;
    // Counts one more line than there are newlines, as BreakLines does, so the panel fits the
    // text. MeasureLine stops at the first newline, so `rest` can be passed whole.
    while (true) {
        ++lines;
        width = std::max(width, TextLayout::MeasureLine(atlas_, rest, lineHeight));
        const std::size_t newline = rest.find('\n');
        if (newline == std::string_view::npos) break;
        rest.remove_prefix(newline + 1);
    }
    const float top = static_cast<float>(heightPixels);
    // Two lines of 30 with margins of 9 make a panel 78 high, from y 642 to 720 in a 720 high
    // drawable.
    const engine::Rect back{{0.0f, top - static_cast<float>(lines) * lineHeight - 2.0f * margin},
                            {width + 2.0f * margin, top}};
    auto first = static_cast<GLint>(stream.size());
    ImageGeometry::AppendQuad(back.min, back.max, engine::Vec2(0.0f), engine::Vec2(1.0f),
                              kOverlayBack, stream);
    AddBatch(white, false, first, static_cast<GLsizei>(stream.size()) - first);

    TextLayout::Style style;
    style.lineHeightPixels = lineHeight;
    style.wrap = false;
    style.color = kOverlayText;
    const engine::Rect inside{back.min + engine::Vec2(margin), back.max - engine::Vec2(margin)};
    first = static_cast<GLint>(stream.size());
    layout_.Append(atlas_, overlay_, inside, style, stream);
    AddBatch(atlasTexture_, true, first, static_cast<GLsizei>(stream.size()) - first);
}

// The count is reset before the early return, so a frame without batches reports 0 draw calls.
void UiPass::Draw(const StreamBuffer& stream, int widthPixels, int heightPixels) {
    drawCalls_ = 0;
    if (batches_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.6 over
    // 1 gives 0.6 + 0.4 = 1, where the colour factors would give 0.76.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);

    const engine::Mat4 projection = glm::ortho(0.0f, static_cast<float>(widthPixels), 0.0f,
                                               static_cast<float>(heightPixels), -1.0f, 1.0f);
    program_.Use();
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, &projection[0][0]);
    glUniform1i(texture_, 0);
    stream.Bind();
    // Matches neither 0 nor 1, so the first batch sets the uniform whatever its mode.
    int distanceField = -1;
    for (const Batch& batch : batches_) {
        if (static_cast<int>(batch.distanceField) != distanceField) {
            distanceField = batch.distanceField ? 1 : 0;
            glUniform1i(distanceField_, distanceField);
        }
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        stream.Draw(batch.first, batch.count);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace render
