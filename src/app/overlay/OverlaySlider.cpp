/*
 * Turns a pointer's screen x into a whole percent, shows it on the fill, knob and label, and
 * reports it to the handler. The pointer events all go through Follow, while SetValue only changes
 * what is shown.
 */
#include "app/overlay/OverlaySlider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

OverlaySlider::OverlaySlider(engine::Ref<engine::Image> fill,
                             engine::Ref<engine::RectTransform> knob,
                             engine::Ref<engine::Text> label)
    : fill_(fill), knob_(knob), label_(label) {}

int OverlaySlider::PercentAt(float x, float left, float right) {
    // An empty rectangle or an infinite x has no usable share, so the value jumps to an end; a NaN
    // x compares false and gives 0.
    if (!(right > left) || !std::isfinite(x)) return x >= right ? 100 : 0;
    const float share = std::clamp((x - left) / (right - left), 0.0f, 1.0f);
    // With left 100 and right 500, x 420 gives a share of 0.8, so 80.
    return static_cast<int>(std::lround(share * 100.0f));
}

void OverlaySlider::SetValue(int percent) {
    value_ = std::clamp(percent, 0, 100);
    if (engine::Image* fill = fill_.Get()) fill->SetFillAmount(static_cast<float>(value_) / 100.0f);
    const float share = static_cast<float>(value_) / 100.0f;
    if (engine::RectTransform* knob = knob_.Get()) knob->SetAnchors({share, 0.5f}, {share, 0.5f});
    if (engine::Text* label = label_.Get()) label->SetText(std::to_string(value_) + "%");
}

void OverlaySlider::Follow(float screenX, bool finished) {
    const auto* rect = GetNode().GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    const engine::Rect area = rect->ScreenRect();
    const int value = PercentAt(screenX, area.min.x, area.max.x);
    // Compared before SetValue overwrites the old value.
    const bool changed = value != value_;
    SetValue(value);
    // Letting go reports even an unchanged value, so the owner learns that the change has ended.
    if ((changed || finished) && onChange_) onChange_(value_, finished);
}

void OverlaySlider::OnPointerDown(const engine::PointerEventData& event) {
    Follow(event.position.x, false);
}

void OverlaySlider::OnDrag(const engine::PointerEventData& event) {
    Follow(event.position.x, false);
}

void OverlaySlider::OnPointerUp(const engine::PointerEventData& event) {
    Follow(event.position.x, true);
}

}  // namespace app
