/*
 * Works out where a rectangle lies on the screen, and does so lazily. The setters only store a
 * value and raise revision_; each query first calls Validate, which compares stamps and recomputes
 * the cached layout when one differs. Validation climbs through the parent rectangles first, so a
 * change higher up reaches a child at the child's next query.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

Vec2 Clamp01(Vec2 v) {
    return {engine::Clamp01(v.x), engine::Clamp01(v.y)};
}

}  // namespace

// The field passed in must be one of this object's own settings, because the change is signalled
// through revision_. An equal value leaves the revision alone, so setting the same position every
// frame causes no new layout.
void RectTransform::Changed(Vec2& field, Vec2 value, const char* what) {
    if (!Finite(value)) {
        GetEngine().Log().Error("RectTransform on node '" + GetNode().Name() + "': " + what + " (" +
                                std::to_string(value.x) + ", " + std::to_string(value.y) +
                                ") is not a finite value; keeping the old one");
        return;
    }
    if (field == value) return;
    field = value;
    ++revision_;
}

void RectTransform::SetAnchorMin(Vec2 anchor) {
    // A non-finite anchor skips the clamp so that Changed can refuse it; clamping could turn
    // infinity into a plausible 1.
    Changed(anchorMin_, Finite(anchor) ? Clamp01(anchor) : anchor, "anchor min");
}

void RectTransform::SetAnchorMax(Vec2 anchor) {
    Changed(anchorMax_, Finite(anchor) ? Clamp01(anchor) : anchor, "anchor max");
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void RectTransform::SetPivot(Vec2 pivot) {
    Changed(pivot_, pivot, "pivot");
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    Changed(anchoredPosition_, position, "anchored position");
}

void RectTransform::SetSizeDelta(Vec2 size) {
    Changed(sizeDelta_, size, "size delta");
}

void RectTransform::ResolveParents() const {
    parentRect_.Reset();
    canvas_.Reset();
    canvasRoot_ = false;
    const Node& own = GetNode();
    if (Canvas* canvas = own.GetComponent<Canvas>()) {
        canvas_ = canvas;
        canvasRoot_ = true;
        return;
    }
    for (const Node* node = own.ParentNode(); node != nullptr; node = node->ParentNode()) {
        if (Canvas* canvas = node->GetComponent<Canvas>()) {
            canvas_ = canvas;
            return;
        }
        // The first rectangle found is the parent, but the walk goes on because the canvas is
        // still to be found. It ends at that canvas, so a rectangle above the canvas is never
        // taken as parent.
        if (!parentRect_) {
            if (RectTransform* rect = node->GetComponent<RectTransform>()) parentRect_ = rect;
        }
    }
}

void RectTransform::Validate() const {
    const std::uint64_t structure = GetScene().StructureVersion();
    bool force = false;
    if (seenStructure_ != structure) {
        ResolveParents();
        seenStructure_ = structure;
        // The new parent's stamp may happen to equal the old one's, for example both at serial 3,
        // so a structure change recomputes without trusting the stamps.
        force = true;
    }

    // Stamps first: the parent's layout is read only when something changed.
    const Canvas* canvas = canvas_.Get();
    const RectTransform* parentRect = canvasRoot_ ? nullptr : parentRect_.Get();
    const Engine& engine = GetEngine();
    std::uint64_t parentStamp = 0;
    if (parentRect != nullptr) {
        // The parent has to be current before its serial is read, or its own pending change would
        // go unnoticed here.
        parentRect->Validate();
        parentStamp = parentRect->layoutSerial_;
    } else if (canvas != nullptr) {
        parentStamp = canvas->LayoutRevision();
    } else {
        // Width goes in the upper 32 bits and height in the lower, so a turn from 800 x 600 to 600
        // x 800 changes the stamp.
        parentStamp =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine.ScreenWidth())) << 32) |
            static_cast<std::uint32_t>(engine.ScreenHeight());
    }
    const std::uint64_t scaleVersion = GetTransform().LocalVersion();
    if (!force && seenRevision_ == revision_ && seenScaleVersion_ == scaleVersion &&
        seenParent_ == parentStamp) {
        return;
    }
    seenRevision_ = revision_;
    seenScaleVersion_ = scaleVersion;
    seenParent_ = parentStamp;
    // Tells child rectangles, which hold the previous serial as their parent stamp, to recompute
    // in turn.
    ++layoutSerial_;

    Layout parent;
    if (parentRect != nullptr) {
        parent = parentRect->layout_;
    } else if (canvas != nullptr) {
        parent.local = Rect{Vec2(0.0f), canvas->Size()};
        parent.scale = Vec2(canvas->ScaleFactor());
    } else {
        parent.local = Rect{Vec2(0.0f), Vec2(static_cast<float>(engine.ScreenWidth()),
                                             static_cast<float>(engine.ScreenHeight()))};
    }

    if (canvasRoot_) {
        layout_ = parent;
        return;
    }
    const Vec2 parentSize = parent.local.Size();
    // Example: in an 800 x 600 parent starting at (0, 0), with anchors and pivot at 0.5, position
    // (10, 20) and size delta 100, both corners are (400, 300), the pivot point is (410, 320) and
    // the local rectangle runs from (-50, -50) to (50, 50). Under a canvas scale of 2 and local
    // scale 1 it covers (720, 540) to (920, 740) on the screen.
    const Vec2 corner0 = parent.local.min + parentSize * anchorMin_;
    const Vec2 corner1 = parent.local.min + parentSize * anchorMax_;
    const Vec2 size = (corner1 - corner0) + sizeDelta_;
    const Vec2 pivotPoint = corner0 + (corner1 - corner0) * pivot_ + anchoredPosition_;
    const Vec3 localScale = GetTransform().LocalScale();
    layout_.local = Rect{-size * pivot_, size * (Vec2(1.0f) - pivot_)};
    layout_.scale = parent.scale * Vec2(localScale.x, localScale.y);
    // Uses the parent's scale without this node's own, which keeps the pivot point in place when
    // the node is scaled.
    layout_.offset = parent.offset + parent.scale * pivotPoint;
}

Rect RectTransform::ScreenRect() const {
    Validate();
    const Vec2 a = layout_.offset + layout_.scale * layout_.local.min;
    const Vec2 b = layout_.offset + layout_.scale * layout_.local.max;
    // A negative scale swaps the two corners, so they are put back in order on each axis.
    return Rect{glm::min(a, b), glm::max(a, b)};
}

Rect RectTransform::LocalRect() const {
    Validate();
    return layout_.local;
}

Vec2 RectTransform::ScreenScale() const {
    Validate();
    return layout_.scale;
}

Vec2 RectTransform::LocalToScreen(Vec2 localPoint) const {
    Validate();
    return layout_.offset + layout_.scale * localPoint;
}

Canvas* RectTransform::GetCanvas() const {
    Validate();
    return canvas_.Get();
}

}  // namespace engine
