#pragma once

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace app {

// A horizontal slider of whole percents on the app's overlay: its node's image catches
// the pointer over the whole row; pressing or dragging anywhere on it sets the value from
// where the pointer is across its rectangle (left edge 0, right edge 100), and letting go
// ends the change. The fill image and a knob show the value, the label reads "80%".
//
// `onChange(value, finished)` is called with every new value while the pointer moves
// (finished false) and once more when it goes up (finished true), with the last value.
class OverlaySlider final : public engine::Component, public engine::PointerHandler {
public:
    using ChangeHandler = std::function<void(int percent, bool finished)>;

    // `knob` is placed along the slider at the value (its anchors move); any may be none.
    OverlaySlider(engine::Ref<engine::Image> fill, engine::Ref<engine::RectTransform> knob,
                  engine::Ref<engine::Text> label);

    int Value() const { return value_; }
    // Shows `percent` (clamped to 0 to 100) without calling the handler.
    void SetValue(int percent);
    void SetChangeHandler(ChangeHandler handler) { onChange_ = std::move(handler); }

    // The percent at screen x on a rectangle from `left` to `right` pixels, rounded,
    // clamped to 0 to 100.
    static int PercentAt(float x, float left, float right);

    void OnPointerDown(const engine::PointerEventData& event) override;
    void OnDrag(const engine::PointerEventData& event) override;
    void OnPointerUp(const engine::PointerEventData& event) override;

private:
    void Follow(float screenX, bool finished);

    engine::Ref<engine::Image> fill_;
    engine::Ref<engine::RectTransform> knob_;
    engine::Ref<engine::Text> label_;
    int value_ = 0;
    ChangeHandler onChange_;
};

}  // namespace app
