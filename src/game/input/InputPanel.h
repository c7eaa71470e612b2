#pragma once

#include <optional>

#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "game/flow/MonoSingleton.h"
#include "game/input/OnDragEvent.h"
#include "game/input/OnDragFullInfoEvent.h"
#include "game/input/OnTouchEndEvent.h"
#include "game/input/OnTouchStartEvent.h"

namespace engine {
class Image;
}

namespace game {

// The one full-screen touch panel: a component on the node of a full-screen Image that
// catches pointer events. The event system calls it in the pointer phase of the frame
// (phase 3) while the image is enabled and the press began on it; it converts screen
// pixels (origin lower-left, y up) to reference units and raises its events:
//   pointer down  onTouchStart(position)
//   drag          onDrag(movement), then onDragPosition(position), then
//                 onDragFullInfo(the event system's record, unchanged)
//   pointer up    onTouchEnd(position)
// Reference units: pixels × 1536 / W, W the screen width in pixels at the moment of the
// call, the same factor on both axes, so a portrait screen is always 1536 units wide. A
// screen wider than tall takes its height for W, so it is 1536 units high and a swipe
// across it reaches as far as on a square screen. While the width is not positive (a
// minimised window) the panel raises nothing.
//
// Stage controllers subscribe through InputPanel::Instance while they are active and
// remove exactly the listeners they added.
class InputPanel final : public MonoSingleton<InputPanel>, public engine::PointerHandler {
public:
    static constexpr float kReferenceWidth = 1536.0f;  // reference units across the screen

    OnDragEvent onDrag;                     // movement since the previous drag call
    OnDragEvent onDragPosition;             // the pointer's current position
    OnDragFullInfoEvent onDragFullInfo;     // the pointer record
    OnTouchStartEvent onTouchStart;         // where the finger went down
    OnTouchEndEvent onTouchEnd;             // where the finger went up
    engine::Ref<engine::Image> inputImage;  // the panel's own image, taken on creation

    // Enables or disables inputImage: while disabled no pointer event reaches the panel.
    void EnableInput();
    void DisableInput();

    // Reference units per screen pixel now (1536 / W), or none while the width is not
    // positive.
    std::optional<float> ReferenceFactor() const;

    void OnCreate() override;
    void OnPointerDown(const engine::PointerEventData& event) override;
    void OnDrag(const engine::PointerEventData& event) override;
    void OnPointerUp(const engine::PointerEventData& event) override;
};

}  // namespace game
