#pragma once

#include <string>
#include <utility>

#include "engine/ui/Graphic.h"

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

// A user-interface text label drawn inside its rectangle: UTF-8 text ('\n' breaks a
// line), a font size, a colour, an alignment within the rectangle and a wrapping flag
// (wrapped lines break at spaces to fit the rectangle's width; unwrapped lines run on
// past its edges). The renderer picks the font. Labels do not catch pointer events.
class Text final : public Graphic {
public:
    Text() : Graphic(Color::Black()) {}

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // Height of a line of text in canvas units (the renderer multiplies by the
    // rectangle's ScreenScale().y for pixels); above 0, anything else is refused with a
    // logged error and the old size kept.
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size);

    HorizontalAlignment GetHorizontalAlignment() const { return horizontal_; }
    VerticalAlignment GetVerticalAlignment() const { return vertical_; }
    void SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
        horizontal_ = horizontal;
        vertical_ = vertical;
    }

    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap) { wrap_ = wrap; }

private:
    std::string text_;
    float fontSize_ = 32.0f;
    HorizontalAlignment horizontal_ = HorizontalAlignment::Left;
    VerticalAlignment vertical_ = VerticalAlignment::Top;
    bool wrap_ = true;
};

}  // namespace engine
