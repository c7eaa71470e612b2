/*
 * Turns an ImageShape and a rectangle into a plain triangle list appended to the caller's vector.
 * Append drops rectangles without area and picks a builder by image type; the simple, sliced,
 * tiled and straight fills end in AppendQuad, while the radial fills become a pivot, a start angle
 * and a signed sweep for AppendRadial. Radial shapes are worked out in a unit square and stretched
 * to the rectangle at the last step.
 */
#include "render/ImageGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/graphics/Texture2D.h"

namespace render {
namespace {

using engine::FillMethod;
using engine::Vec2;

constexpr int kMaxTiles = 4096;
// Sweeps shorter than this draw nothing, and corners this close to an end of the sweep are skipped
// because the end point already lies there.
constexpr float kAngleEpsilon = 1.0e-3f;  // degrees
constexpr float kPi = 3.14159265358979f;

// fmod keeps the sign of its input, so a negative remainder is lifted by a full turn: -450 gives
// -90, then 270.
float WrapDegrees360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d;
}

// Where a ray from `pivot` (inside the unit square or on its edge) at `degrees` leaves it.
Vec2 SquareExit(Vec2 pivot, float degrees) {
    const float radians = degrees * kPi / 180.0f;
    Vec2 d{std::cos(radians), std::sin(radians)};
    // The cosine of 90 degrees comes out tiny instead of zero in floats; snapping it keeps the ray
    // parallel to the axis and avoids a division by almost nothing.
    if (std::abs(d.x) < 1.0e-6f) d.x = 0.0f;
    if (std::abs(d.y) < 1.0e-6f) d.y = 0.0f;
    // Smallest distance to a side the ray is heading for. From (0.5, 0.5) at 0 degrees only the
    // right side counts, t = 0.5, and the exit is (1, 0.5).
    float t = std::numeric_limits<float>::infinity();
    if (d.x > 0.0f) t = std::min(t, (1.0f - pivot.x) / d.x);
    if (d.x < 0.0f) t = std::min(t, -pivot.x / d.x);
    if (d.y > 0.0f) t = std::min(t, (1.0f - pivot.y) / d.y);
    if (d.y < 0.0f) t = std::min(t, -pivot.y / d.y);
    if (!std::isfinite(t)) t = 0.0f;
    return {engine::Clamp01(pivot.x + t * d.x), engine::Clamp01(pivot.y + t * d.y)};
}

// The unit point serves as position and texture coordinate at once, so a radial fill uncovers the
// texture in place instead of squeezing it into the visible part.
StreamVertex UnitVertex(Vec2 unit, const engine::Rect& rect, engine::Color color) {
    const Vec2 p = rect.min + unit * rect.Size();
    return {{p.x, p.y, 0.0f}, unit, color};
}

}  // namespace

ImageShape ImageShape::Of(const engine::Image& image, Vec2 pixelsPerUnit) {
    ImageShape shape;
    shape.type = image.Type();
    shape.fillMethod = image.GetFillMethod();
    shape.fillOrigin = image.FillOrigin();
    shape.fillClockwise = image.FillClockwise();
    shape.fillAmount = image.FillAmount();
    shape.border = image.Border();
    if (const auto& texture = image.GetTexture()) {
        shape.textureSize = {static_cast<float>(texture->Width()),
                             static_cast<float>(texture->Height())};
    }
    shape.pixelsPerUnit = pixelsPerUnit;
    shape.color = image.GetColor();
    return shape;
}

void ImageGeometry::AppendQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, engine::Color color,
                               std::vector<StreamVertex>& out) {
    const StreamVertex a{{min.x, min.y, 0.0f}, {uvMin.x, uvMin.y}, color};
    const StreamVertex b{{max.x, min.y, 0.0f}, {uvMax.x, uvMin.y}, color};
    const StreamVertex c{{max.x, max.y, 0.0f}, {uvMax.x, uvMax.y}, color};
    const StreamVertex d{{min.x, max.y, 0.0f}, {uvMin.x, uvMax.y}, color};
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
    out.push_back(a);
    out.push_back(c);
    out.push_back(d);
}

void ImageGeometry::Append(const ImageShape& shape, const engine::Rect& rect,
                           std::vector<StreamVertex>& out) {
    // Negated comparisons also turn away a NaN width or height, which a test for <= 0 would let
    // through.
    if (!(rect.Width() > 0.0f) || !(rect.Height() > 0.0f)) return;
    switch (shape.type) {
        case engine::ImageType::Simple:
            AppendQuad(rect.min, rect.max, Vec2(0.0f), Vec2(1.0f), shape.color, out);
            return;
        case engine::ImageType::Sliced:
            AppendSliced(shape, rect, out);
            return;
        case engine::ImageType::Tiled:
            AppendTiled(shape, rect, out);
            return;
        case engine::ImageType::Filled:
            AppendFilled(shape, rect, out);
            return;
    }
}

void ImageGeometry::AppendSliced(const ImageShape& shape, const engine::Rect& rect,
                                 std::vector<StreamVertex>& out) {
    const engine::Vec4 b = shape.border;
    const bool hasBorder = b.x > 0.0f || b.y > 0.0f || b.z > 0.0f || b.w > 0.0f;
    if (shape.textureSize.x <= 0.0f || shape.textureSize.y <= 0.0f || !hasBorder) {
        AppendQuad(rect.min, rect.max, Vec2(0.0f), Vec2(1.0f), shape.color, out);
        return;
    }
    // Screen sizes of the borders, shrunk together where the rectangle is too small.
    float left = b.x * shape.pixelsPerUnit.x;
    float right = b.z * shape.pixelsPerUnit.x;
    float bottom = b.y * shape.pixelsPerUnit.y;
    float top = b.w * shape.pixelsPerUnit.y;
    // One factor for both sides keeps their ratio and makes them just meet: 30 and 10 in a width
    // of 20 become 15 and 5, leaving the middle column empty.
    if (left + right > rect.Width()) {
        const float k = rect.Width() / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.Height()) {
        const float k = rect.Height() / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const std::array<float, 4> xs = {rect.min.x, rect.min.x + left, rect.max.x - right, rect.max.x};
    const std::array<float, 4> ys = {rect.min.y, rect.min.y + bottom, rect.max.y - top, rect.max.y};
    const Vec2 t = shape.textureSize;
    // Texture cuts use the unshrunk border, so a squeezed corner still shows all of its art: 16
    // pixels of a 64 pixel texture cut at 0.25 on the left and 0.75 on the right. The limits hold
    // a border wider than the texture within 0 to 1.
    const std::array<float, 4> us = {0.0f, std::min(b.x / t.x, 1.0f),
                                     std::max(1.0f - b.z / t.x, 0.0f), 1.0f};
    const std::array<float, 4> vs = {0.0f, std::min(b.y / t.y, 1.0f),
                                     std::max(1.0f - b.w / t.y, 0.0f), 1.0f};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (xs[column + 1] - xs[column] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) continue;
            AppendQuad({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                       {us[column + 1], vs[row + 1]}, shape.color, out);
        }
    }
}

void ImageGeometry::AppendTiled(const ImageShape& shape, const engine::Rect& rect,
                                std::vector<StreamVertex>& out) {
    Vec2 tile = shape.textureSize * shape.pixelsPerUnit;
    if (!(tile.x > 0.0f) || !(tile.y > 0.0f)) {
        AppendQuad(rect.min, rect.max, Vec2(0.0f), Vec2(1.0f), shape.color, out);
        return;
    }
    const float count = std::ceil(rect.Width() / tile.x) * std::ceil(rect.Height() / tile.y);
    if (count > static_cast<float>(kMaxTiles)) tile *= std::sqrt(count / kMaxTiles) * 1.01f;
    for (float y = rect.min.y; y < rect.max.y; y += tile.y) {
        const float y1 = std::min(y + tile.y, rect.max.y);
        for (float x = rect.min.x; x < rect.max.x; x += tile.x) {
            const float x1 = std::min(x + tile.x, rect.max.x);
            // A cut tile takes the matching share of the texture: tiles 10 wide in a width of 25
            // end with one 5 wide whose u stops at 0.5.
            AppendQuad({x, y}, {x1, y1}, Vec2(0.0f), {(x1 - x) / tile.x, (y1 - y) / tile.y},
                       shape.color, out);
        }
    }
}

void ImageGeometry::AppendFilled(const ImageShape& shape, const engine::Rect& rect,
                                 std::vector<StreamVertex>& out) {
    const float amount = engine::Clamp01(shape.fillAmount);
    if (amount <= 0.0f) return;
    const int origin = shape.fillOrigin;
    const float turn = shape.fillClockwise ? -1.0f : 1.0f;  // clockwise: angles fall
    switch (shape.fillMethod) {
        case FillMethod::Horizontal: {
            // The same fractions cut rectangle and texture, so the picture is revealed rather than
            // squeezed. Origin 1 fills from the right, where 0.25 shows u from 0.75 to 1; other
            // values fill from the left.
            const Vec2 uvMin = origin == 1 ? Vec2(1.0f - amount, 0.0f) : Vec2(0.0f);
            const Vec2 uvMax = origin == 1 ? Vec2(1.0f) : Vec2(amount, 1.0f);
            AppendQuad(rect.min + uvMin * rect.Size(), rect.min + uvMax * rect.Size(), uvMin, uvMax,
                       shape.color, out);
            return;
        }
        case FillMethod::Vertical: {
            const Vec2 uvMin = origin == 1 ? Vec2(0.0f, 1.0f - amount) : Vec2(0.0f);
            const Vec2 uvMax = origin == 1 ? Vec2(1.0f) : Vec2(1.0f, amount);
            AppendQuad(rect.min + uvMin * rect.Size(), rect.min + uvMax * rect.Size(), uvMin, uvMax,
                       shape.color, out);
            return;
        }
        case FillMethod::Radial90: {
            // Corners 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right, each with the
            // quarter of directions that points into the rectangle.
            static constexpr std::array<Vec2, 4> kPivots = {Vec2(0.0f, 0.0f), Vec2(0.0f, 1.0f),
                                                            Vec2(1.0f, 1.0f), Vec2(1.0f, 0.0f)};
            // Lowest angle of each corner's quarter, counter-clockwise from pointing right: the
            // top-left corner covers -90 to 0, from down to right.
            static constexpr std::array<float, 4> kLow = {0.0f, -90.0f, 180.0f, 90.0f};
            // An origin out of range takes the nearest valid one, which keeps the table lookups in
            // bounds.
            const std::size_t o = static_cast<std::size_t>(std::clamp(origin, 0, 3));
            // A clockwise sweep starts at the high end and falls: bottom-left, half full, starts
            // at 90 and turns -45, ending on the diagonal.
            const float start = shape.fillClockwise ? kLow[o] + 90.0f : kLow[o];
            AppendRadial(kPivots[o], start, turn * 90.0f * amount, rect, shape.color, out);
            return;
        }
        case FillMethod::Radial180: {
            // Edge centres 0 bottom, 1 left, 2 top, 3 right.
            static constexpr std::array<Vec2, 4> kPivots = {Vec2(0.5f, 0.0f), Vec2(0.0f, 0.5f),
                                                            Vec2(0.5f, 1.0f), Vec2(1.0f, 0.5f)};
            // The numbers match the corner table, but each opens a half turn: the left edge covers
            // -90 to 90, so its clockwise sweep starts at 90, pointing up.
            static constexpr std::array<float, 4> kLow = {0.0f, -90.0f, 180.0f, 90.0f};
            const std::size_t o = static_cast<std::size_t>(std::clamp(origin, 0, 3));
            const float start = shape.fillClockwise ? kLow[o] + 180.0f : kLow[o];
            AppendRadial(kPivots[o], start, turn * 180.0f * amount, rect, shape.color, out);
            return;
        }
        case FillMethod::Radial360: {
            // Starting sides 0 bottom, 1 right, 2 top, 3 left.
            static constexpr std::array<float, 4> kStart = {-90.0f, 0.0f, 90.0f, 180.0f};
            const std::size_t o = static_cast<std::size_t>(std::clamp(origin, 0, 3));
            // A full turn has no low or high end, so both directions share the start and differ in
            // sign alone: from the top, a clockwise quarter runs from 90 to 0.
            AppendRadial(Vec2(0.5f), kStart[o], turn * 360.0f * amount, rect, shape.color, out);
            return;
        }
    }
}

void ImageGeometry::AppendRadial(Vec2 pivot, float startDegrees, float sweepDegrees,
                                 const engine::Rect& rect, engine::Color color,
                                 std::vector<StreamVertex>& out) {
    const float span = std::abs(sweepDegrees);
    if (span < kAngleEpsilon) return;
    struct Corner {
        float along = 0.0f;  // degrees from the start in the sweep's direction
        Vec2 point{0.0f};
    };
    std::array<Corner, 4> corners{};
    std::size_t cornerCount = 0;
    static constexpr std::array<Vec2, 4> kCorners = {Vec2(0.0f, 0.0f), Vec2(1.0f, 0.0f),
                                                     Vec2(1.0f, 1.0f), Vec2(0.0f, 1.0f)};
    for (const Vec2 c : kCorners) {
        const Vec2 d = c - pivot;
        // A corner that is the pivot itself has no direction, so its atan2 angle would mean
        // nothing.
        if (std::abs(d.x) < 1.0e-6f && std::abs(d.y) < 1.0e-6f) continue;
        const float angle = std::atan2(d.y, d.x) * 180.0f / kPi;
        // Counting in the sweep's own direction lets one test serve both signs: clockwise from 90,
        // a corner at 45 degrees is 45 along.
        const float along =
            WrapDegrees360(sweepDegrees > 0.0f ? angle - startDegrees : startDegrees - angle);
        // Only corners strictly inside the sweep bend the rim; the ends are added separately, and
        // a repeat would make a triangle without area.
        if (along > kAngleEpsilon && along < span - kAngleEpsilon) {
            corners[cornerCount++] = {along, c};
        }
    }
    // At most four: an insertion sort by the angle along the sweep.
    for (std::size_t i = 1; i < cornerCount; ++i) {
        for (std::size_t j = i; j > 0 && corners[j].along < corners[j - 1].along; --j) {
            std::swap(corners[j], corners[j - 1]);
        }
    }

    std::array<Vec2, 6> rim{};
    std::size_t rimCount = 0;
    rim[rimCount++] = SquareExit(pivot, startDegrees);
    for (std::size_t i = 0; i < cornerCount; ++i) rim[rimCount++] = corners[i].point;
    rim[rimCount++] = SquareExit(pivot, startDegrees + sweepDegrees);

    const StreamVertex centre = UnitVertex(pivot, rect, color);
    // Each neighbouring pair of rim points closes a triangle with the pivot, so a full turn about
    // the centre gives five. Clockwise sweeps come out wound opposite to AppendQuad's quads, which
    // matters wherever faces are culled.
    for (std::size_t i = 0; i + 1 < rimCount; ++i) {
        out.push_back(centre);
        out.push_back(UnitVertex(rim[i], rect, color));
        out.push_back(UnitVertex(rim[i + 1], rect, color));
    }
}

}  // namespace render
