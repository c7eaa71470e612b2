#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "render/StreamVertex.h"

namespace render {

// What the user-interface pass needs to know of an image to build its triangles.
struct ImageShape {
    engine::ImageType type = engine::ImageType::Simple;
    engine::FillMethod fillMethod = engine::FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;           // 0 to 1
    engine::Vec4 border{0.0f};         // texture pixels: left, bottom, right, top
    engine::Vec2 textureSize{0.0f};    // texture pixels; 0 x 0 without a texture
    engine::Vec2 pixelsPerUnit{1.0f};  // screen pixels per canvas unit of the rectangle
    engine::Color color = engine::Color::White();

    // Reads the settings of `image` (its colour, type, fill, border and texture size).
    static ImageShape Of(const engine::Image& image, engine::Vec2 pixelsPerUnit);
};

// Builds the triangles of a user-interface image over its screen rectangle, with texture
// coordinates 0 to 1 across the texture (v up) and the image's colour on every vertex:
//   Simple  one quad;
//   Sliced  nine quads: the border corners keep one canvas unit per texture pixel
//           (shrunk together when the rectangle is smaller than the borders), edges and
//           centre stretch; without a texture or border it draws as Simple;
//   Tiled   the texture repeated at one canvas unit per texture pixel from the lower-left
//           corner, the last row and column cut (at most 4096 tiles: beyond that the tiles
//           grow); without a texture it draws as Simple;
//   Filled  the part the fill shows: Horizontal and Vertical cut the rectangle from the
//           origin edge; the radial methods sweep an angle of fill x 90, 180 or 360 degrees
//           about the origin corner, edge centre or the centre. Angles are measured on
//           the rectangle stretched to a square, so half of a quarter sweep always ends
//           on the diagonal. Clockwise (as seen on the screen) starts the sweep at the
//           side of the range that lies counter-clockwise, and the reverse.
// An image whose rectangle has no area, or a fill of 0, adds nothing.
class ImageGeometry {
public:
    static void Append(const ImageShape& shape, const engine::Rect& rect,
                       std::vector<StreamVertex>& out);

    // One quad with texture coordinates `uvMin` to `uvMax`.
    static void AppendQuad(engine::Vec2 min, engine::Vec2 max, engine::Vec2 uvMin,
                           engine::Vec2 uvMax, engine::Color color, std::vector<StreamVertex>& out);

private:
    static void AppendSliced(const ImageShape& shape, const engine::Rect& rect,
                             std::vector<StreamVertex>& out);
    static void AppendTiled(const ImageShape& shape, const engine::Rect& rect,
                            std::vector<StreamVertex>& out);
    static void AppendFilled(const ImageShape& shape, const engine::Rect& rect,
                             std::vector<StreamVertex>& out);
    // A fan about `pivot` (in the unit square of the rectangle) sweeping `sweepDegrees`
    // (positive counter-clockwise) from `startDegrees`, clipped to the rectangle.
    static void AppendRadial(engine::Vec2 pivot, float startDegrees, float sweepDegrees,
                             const engine::Rect& rect, engine::Color color,
                             std::vector<StreamVertex>& out);
};

}  // namespace render
