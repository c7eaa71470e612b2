#pragma once

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle by its lower-left and upper-right corners. Screen rectangles
// are in pixels with the origin at the lower-left corner of the screen and y up.
struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    // Edges count as inside; a rectangle without area contains nothing.
    bool Contains(Vec2 point) const {
        return Width() > 0.0f && Height() > 0.0f && point.x >= min.x && point.x <= max.x &&
               point.y >= min.y && point.y <= max.y;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
