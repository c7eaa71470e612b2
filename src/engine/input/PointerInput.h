#pragma once

#include "engine/core/Math.h"

namespace engine {

// One raw pointer report from the platform, in screen pixels with the origin at the
// lower-left corner and y up. The left mouse button and a touch are both "the finger".
struct PointerInput {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    Vec2 position{0.0f};
    int button = 0;     // 0 left (or touch), 1 right, 2 middle
    int pointerId = 0;  // -1 for the mouse, the finger's id for touches
};

}  // namespace engine
