#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class RectTransform;

// Something a canvas draws: an Image or a Text. Its rectangle is the RectTransform on
// its own node (a graphic without one is reported when it is created and is neither
// drawn nor hit). It draws while enabled and on an active node below an enabled
// Canvas, in the canvas's draw order (see Canvas and EventSystem::DrawList).
class Graphic : public Component {
public:
    // Multiplies the graphic's texture or glyphs; channels nominally 0 to 1, alpha 0
    // transparent to 1 opaque.
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }

    // The RectTransform on this node, or nullptr.
    RectTransform* GetRectTransform() const;
    // The rectangle on the screen in pixels; empty without a RectTransform.
    Rect ScreenRect() const;
    // The canvas it draws in, or nullptr.
    Canvas* GetCanvas() const;

    void OnCreate() final;
    void OnEnable() final;
    void OnDisable() final;

protected:
    explicit Graphic(Color color) : color_(color) {}

private:
    Color color_;
};

}  // namespace engine
