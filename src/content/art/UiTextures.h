#pragma once

#include "engine/graphics/Texture2D.h"

namespace content::art {

// The interface's pictures, painted in code from signed-distance shapes with about a
// pixel of antialiasing: plain white shapes that an Image's colour tints, and a few
// coloured icons drawn with a dark outline (hand, thumbs, coin). Every texture is
// readable, applied and clamped at its edges; sizes are in pixels.
struct UiTextures {
    // A white rounded rectangle for Sliced images: 64 x 64, corner radius 28, border 30
    // on every side (SliceBorder()).
    engine::TexturePtr roundedPanel;
    // A white disc (128 x 128) and a white ring 12 pixels wide (128 x 128).
    engine::TexturePtr disc;
    engine::TexturePtr ring;
    // A white disc that fades from the centre outwards (a glow), 128 x 128.
    engine::TexturePtr glow;
    // White arrows pointing up and down, 128 x 128.
    engine::TexturePtr arrowUp;
    engine::TexturePtr arrowDown;
    // A white triangle pointing down from a wide top (a speech bubble's tail), 64 x 64.
    engine::TexturePtr bubbleTail;
    // Coloured icons, 128 x 128: a gold coin (its face left plain for a "$" label), a
    // gloved hand pointing up with its finger tip at (0.45, 0.9) of the picture, and
    // a fist with the thumb up and one with the thumb down.
    engine::TexturePtr coin;
    engine::TexturePtr hand;
    engine::TexturePtr thumbUp;
    engine::TexturePtr thumbDown;

    static constexpr float kSliceBorder = 30.0f;  // texels, for roundedPanel
};

UiTextures BuildUiTextures();

}  // namespace content::art
