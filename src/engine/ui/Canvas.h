#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

// The root of a screen-space user interface: its node's descendants with a
// RectTransform are laid out against the whole screen and drawn over the 3-D view.
//
// Layout works in canvas units; one canvas unit is ScaleFactor() screen pixels, so a
// layout made for the reference resolution keeps its proportions on other screens:
//   ConstantPixelSize     the factor is constantScaleFactor (1: a unit is a pixel);
//   ScaleWithScreenSize   the factor follows the screen, blending the width ratio and
//                         the height ratio logarithmically by matchWidthOrHeight:
//                         factor = 2^((1 - m) * log2(W / refW) + m * log2(H / refH)),
//                         so m = 0 fits the reference width exactly, m = 1 the height.
// The canvas rectangle is the screen (0, 0)-(W, H) in pixels, that is
// (0, 0)-(W / factor, H / factor) in canvas units. A screen with no area (a minimised
// window) gives an empty canvas and a factor of 1.
//
// Canvases draw by sort order (higher on top), ties in the order they first came into
// play; each canvas draws its graphics in hierarchy order (later on top). A canvas
// below another canvas is a canvas of its own: it lays out against the whole screen
// and draws by its own sort order. While disabled or on an inactive node it draws
// nothing and catches no pointer.
class Canvas final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode GetScaleMode() const { return scaleMode_; }
    void SetScaleMode(ScaleMode mode);
    // Pixels the layout was made for; both axes above 0 (anything else is refused with
    // a logged error and the old value kept).
    Vec2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 pixels);
    // 0 matches the width, 1 the height; clamped to [0, 1].
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);
    // Pixels per canvas unit in ConstantPixelSize mode; above 0 (else refused, logged).
    float ConstantScaleFactor() const { return constantScaleFactor_; }
    void SetConstantScaleFactor(float factor);
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order);

    // Screen pixels per canvas unit for the engine's current screen size.
    float ScaleFactor() const;
    // The canvas rectangle in canvas units, (0, 0) to screen size / ScaleFactor().
    Vec2 Size() const;
    // The screen in pixels.
    Rect ScreenRect() const;
    // Grows whenever the scale factor or the screen size changes; layouts compare it.
    std::uint64_t LayoutRevision() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh() const;
    void Changed();

    ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution_{1080.0f, 1920.0f};  // a portrait phone
    float match_ = 0.0f;
    float constantScaleFactor_ = 1.0f;
    int sortOrder_ = 0;

    std::uint64_t settingsRevision_ = 1;
    mutable std::uint64_t seenSettings_ = 0;
    mutable int seenWidth_ = -1;
    mutable int seenHeight_ = -1;
    mutable float scaleFactor_ = 1.0f;
    mutable std::uint64_t layoutRevision_ = 0;
};

}  // namespace engine
