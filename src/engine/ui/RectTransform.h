#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

// A user-interface rectangle, placed inside its parent rectangle by anchors: the
// nearest ancestor's RectTransform, or the canvas rectangle when a Canvas comes first
// (nodes with neither in between are passed through). Lengths are canvas units (see
// Canvas); anchors and the pivot are fractions of a rectangle, (0, 0) its lower-left
// corner and (1, 1) its upper-right.
//
// With P the parent rectangle:
//   anchor corners   a0 = P.min + P.size * anchorMin,  a1 = P.min + P.size * anchorMax
//   size             (a1 - a0) + sizeDelta
//   pivot point      a0 + (a1 - a0) * pivot + anchoredPosition
//   rectangle        from pivot point - size * pivot to pivot point + size * (1 - pivot)
// So anchors together (the default, both at the centre) give a fixed-size box whose
// pivot sits anchoredPosition away from the anchor; anchors apart stretch with the
// parent, sizeDelta adding to the stretched size.
//
// The node's Transform local scale (x and y) scales the rectangle and everything below
// it about the pivot point; the Transform's position and rotation play no part (user
// interfaces stay axis-aligned). A RectTransform on a Canvas's own node is the canvas
// rectangle whatever its settings. One outside any canvas lays out against the whole
// screen at one pixel per unit (and nothing draws it).
//
// Results are cached and recomputed only when this rectangle, an ancestor's, a local
// scale, the hierarchy or the screen changes.
class RectTransform final : public Component {
public:
    // Fractions of the parent rectangle, each clamped to [0, 1].
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMin(Vec2 anchor);
    void SetAnchorMax(Vec2 anchor);
    void SetAnchors(Vec2 min, Vec2 max);
    // Fraction of this rectangle that the anchored position places (and scale keeps).
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot);
    // Canvas units from the anchors' pivot point to this rectangle's pivot.
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vec2 position);
    // Canvas units added to the size the anchors give.
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 size);
    // Non-finite values are refused with a logged error naming the node.

    // The rectangle on the screen in pixels (origin lower-left, y up), scales applied;
    // min <= max on both axes (a mirrored rectangle reads as the area it covers).
    Rect ScreenRect() const;
    // The rectangle in its own units, relative to its pivot point, before any scale
    // (on a Canvas's own node: the canvas rectangle, from (0, 0)).
    Rect LocalRect() const;
    // Screen pixels per own unit on each axis: the canvas scale factor times the local
    // scales of this node and the RectTransform nodes above it (font sizes use it).
    Vec2 ScreenScale() const;
    // A point in own units (relative to the pivot point) on the screen, in pixels.
    Vec2 LocalToScreen(Vec2 localPoint) const;
    // The canvas this rectangle lays out in (its own node's, else the nearest
    // ancestor's), or nullptr.
    Canvas* GetCanvas() const;

private:
    struct Layout {
        Rect local;        // own units, relative to the pivot point
        Vec2 scale{1.0f};  // screen = offset + scale * local point
        Vec2 offset{0.0f};
    };
    static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

    void Validate() const;
    void ResolveParents() const;
    void Changed(Vec2& field, Vec2 value, const char* what);

    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 pivot_{0.5f};
    Vec2 anchoredPosition_{0.0f};
    Vec2 sizeDelta_{100.0f};
    std::uint64_t revision_ = 0;

    // Cache, valid while every stamp below still matches.
    mutable Layout layout_;
    mutable std::uint64_t layoutSerial_ = 0;  // grows on every recompute; children compare
    mutable Ref<RectTransform> parentRect_;
    mutable Ref<Canvas> canvas_;
    mutable bool canvasRoot_ = false;  // a Canvas on this node
    mutable std::uint64_t seenStructure_ = kNever;
    mutable std::uint64_t seenRevision_ = kNever;
    mutable std::uint64_t seenScaleVersion_ = kNever;
    mutable std::uint64_t seenParent_ = kNever;
};

}  // namespace engine
