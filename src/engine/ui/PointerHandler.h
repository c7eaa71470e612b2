#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// Receives the pointer events of the user interface. A component implements it next to
// Component (class InputPanel : public Component, public PointerHandler) and overrides
// what it needs; every enabled handler on the receiving node gets each event.
//
// The receiving node of a press is the node of the topmost image under the pointer that
// catches events, or, when no enabled handler sits there, its nearest ancestor with
// one. Called by the event system during the pointer phase of the frame (phase 3):
//   OnPointerDown  the pointer went down over the image;
//   OnDrag         the held pointer moved, once it has gone the drag threshold away
//                  from where it went down, and at every movement after that, wherever
//                  the pointer is;
//   OnPointerUp    the pointer went up, wherever it is.
// A press ends without further events when its image is disabled, hidden or destroyed.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual void OnPointerDown(const PointerEventData& /*event*/) {}
    virtual void OnDrag(const PointerEventData& /*event*/) {}
    virtual void OnPointerUp(const PointerEventData& /*event*/) {}

protected:
    PointerHandler() = default;
    PointerHandler(const PointerHandler&) = default;
    PointerHandler& operator=(const PointerHandler&) = default;
};

}  // namespace engine
