#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Texture2D.h"
#include "engine/scene/Component.h"

namespace render {

// Repaints a texture every update with rings that drift over time, then applies it, so
// the renderer has a texture whose version moves every frame. The texture is shared
// with whatever draws it; its buffer is made once, so a repaint allocates nothing.
class PatternTexture final : public engine::Component {
public:
    explicit PatternTexture(engine::TexturePtr texture);

    const engine::TexturePtr& Texture() const { return texture_; }
    // Paints the pattern of game time `seconds` and applies it.
    void Paint(double seconds);

    void OnCreate() override;
    void OnUpdate() override;

private:
    engine::TexturePtr texture_;
    std::vector<engine::Color> pixels_;
};

}  // namespace render
