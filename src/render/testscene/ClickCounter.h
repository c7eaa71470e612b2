#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace render {

// The test scene's button reaction: every click counts, shows the count on the label and
// switches the button's image between two colours. A label or image that has gone is
// left alone.
class ClickCounter final : public engine::Component {
public:
    ClickCounter(engine::Ref<engine::Text> label, engine::Ref<engine::Image> image,
                 engine::Color idle, engine::Color pressed)
        : label_(label), image_(image), idle_(idle), pressed_(pressed) {}

    void OnClick();
    int Clicks() const { return clicks_; }

private:
    engine::Ref<engine::Text> label_;
    engine::Ref<engine::Image> image_;
    engine::Color idle_;
    engine::Color pressed_;
    int clicks_ = 0;
};

}  // namespace render
