#include "game/input/InputPanel.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"

namespace game {

std::optional<float> InputPanel::ReferenceFactor() const {
    const int width = GetEngine().ScreenWidth();
    if (width <= 0) return std::nullopt;
    // A window wider than tall (a desktop in full screen) measures by its height: by its
    // width, the longest swipe such a screen has room for would be too short to throw to
    // the farthest finds. Portrait and square screens are unchanged.
    const int height = GetEngine().ScreenHeight();
    const int across = height > 0 && height < width ? height : width;
    return kReferenceWidth / static_cast<float>(across);
}

void InputPanel::OnCreate() {
    inputImage = GetNode().GetComponent<engine::Image>();
}

void InputPanel::EnableInput() {
    if (engine::Image* image = inputImage.Get()) image->SetEnabled(true);
}

void InputPanel::DisableInput() {
    if (engine::Image* image = inputImage.Get()) image->SetEnabled(false);
}

void InputPanel::OnPointerDown(const engine::PointerEventData& event) {
    if (const std::optional<float> f = ReferenceFactor()) onTouchStart.Invoke(event.position * *f);
}

void InputPanel::OnDrag(const engine::PointerEventData& event) {
    if (const std::optional<float> f = ReferenceFactor()) onDrag.Invoke(event.delta * *f);
    if (const std::optional<float> f = ReferenceFactor())
        onDragPosition.Invoke(event.position * *f);
    if (ReferenceFactor()) onDragFullInfo.Invoke(event);
}

void InputPanel::OnPointerUp(const engine::PointerEventData& event) {
    if (const std::optional<float> f = ReferenceFactor()) onTouchEnd.Invoke(event.position * *f);
}

}  // namespace game
