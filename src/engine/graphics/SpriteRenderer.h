#pragma once

#include <utility>

#include "engine/core/Math.h"
#include "engine/graphics/Texture2D.h"
#include "engine/scene/Component.h"

namespace engine {

// Draws a flat picture: a rectangle of Size() metres in the node's local xy plane,
// centred on the node and facing -z (like MeshBuilder::Quad), showing its texture
// tinted by its colour, unlit and blended by alpha. Texture coordinates (0, 0) lie at
// the bottom-left corner. Without a texture the rectangle is drawn in its colour.
class SpriteRenderer final : public Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    const TexturePtr& GetTexture() const { return texture_; }
    void SetTexture(TexturePtr texture) { texture_ = std::move(texture); }

    // Metres, before the node's scale; negative sizes count as their absolute values.
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size) { size_ = glm::abs(size); }

    // Sprites are drawn after the opaque scene, lower orders first; equal orders go
    // back to front.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

private:
    Color color_ = Color::White();
    TexturePtr texture_;
    Vec2 size_{1.0f};
    int sortingOrder_ = 0;
};

}  // namespace engine
