#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {

class Image;
class Node;

// The record of one pointer event as the event system hands it to a PointerHandler.
// Positions and movements are screen pixels, origin at the lower-left corner, y up.
struct PointerEventData {
    Vec2 position{0.0f};       // where the pointer is now
    Vec2 delta{0.0f};          // drags: movement since the previous drag of this press
                               // (the first drag: since the press); 0 for down and up
    Vec2 pressPosition{0.0f};  // where the pointer went down
    int button = 0;            // 0 left (or touch), 1 right, 2 middle
    int pointerId = 0;         // -1 for the mouse, the finger's id for touches
    int clickCount = 1;        // presses in a row on the same image, each within the
                               // multi-click interval of the one before
    double clickTime = 0.0;    // unscaled engine time of the press, seconds
    bool dragging = false;     // the pointer has moved past the drag threshold
    Ref<Image> pressImage;     // the image the pointer went down on
    Ref<Node> receiver;        // the node whose handlers get this press's events
};

}  // namespace engine
