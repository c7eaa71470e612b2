/*
 * Keeps the lists of what to draw and what a pointer can hit, rebuilding them on a query once they
 * are stale. Rebuild sorts the live canvases, walks the node tree of each to fill the draw list,
 * then reads that list backwards for the hit order, so both agree on what is on top. The returned
 * spans view the member vectors, so they must not be kept across a later rebuild or Clear.
 */
#include "engine/ui/UiRegistry.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UiRegistry::AddCanvas(Canvas& canvas) {
    dirty_ = true;
    for (CanvasEntry& entry : canvases_) {
        if (entry.canvas == &canvas) {
            // A returning canvas reuses its entry and serial, so switching it off and on keeps its
            // place among canvases of equal sort order.
            entry.live = true;
            return;
        }
    }
    canvases_.push_back({Ref<Canvas>(canvas), nextSerial_++, true});
}

void UiRegistry::RemoveCanvas(Canvas& canvas) {
    for (CanvasEntry& entry : canvases_) {
        if (entry.canvas == &canvas) {
            // The entry stays to preserve the serial; Rebuild erases it once the canvas no longer
            // exists.
            entry.live = false;
            dirty_ = true;
        }
    }
}

void UiRegistry::Clear() {
    canvases_.clear();
    sorted_.clear();
    drawList_.clear();
    hitOrder_.clear();
    dirty_ = true;
}

std::span<const UiDrawItem> UiRegistry::DrawList(const Scene& scene) {
    Refresh(scene);
    return drawList_;
}

std::span<const UiRegistry::HitItem> UiRegistry::HitOrder(const Scene& scene) {
    Refresh(scene);
    return hitOrder_;
}

void UiRegistry::Refresh(const Scene& scene) {
    if (!dirty_ && seenStructure_ == scene.StructureVersion()) return;
    seenStructure_ = scene.StructureVersion();
    dirty_ = false;
    Rebuild();
}

void UiRegistry::Rebuild() {
    ++rebuilds_;
    std::erase_if(canvases_, [](const CanvasEntry& e) { return !e.canvas; });
    sorted_.clear();
    for (const CanvasEntry& entry : canvases_) {
        const Canvas* canvas = entry.canvas.Get();
        if (canvas == nullptr || !entry.live) continue;
        sorted_.push_back(entry);
        sorted_.back().sortOrder = canvas->SortOrder();
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        // std::sort may reorder equal elements, so the unique serial settles ties: (order, serial)
        // pairs (1, 0), (0, 2), (0, 1) become (0, 1), (0, 2), (1, 0).
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.serial < b.serial;
    });

    drawList_.clear();
    for (const CanvasEntry& entry : sorted_) {
        const Canvas* canvas = entry.canvas.Get();
        if (canvas == nullptr) continue;
        const Node& root = canvas->GetNode();
        stack_.clear();
        stack_.push_back(&root.GetTransform());
        while (!stack_.empty()) {
            const Transform* transform = stack_.back();
            stack_.pop_back();
            const Node& node = transform->GetNode();
            // Skipping here also drops the whole subtree, since the children are pushed only
            // further down.
            if (!node.ActiveInHierarchy()) continue;
            // A canvas further down draws its own subtree by its own order.
            if (&node != &root && node.GetComponent<Canvas>() != nullptr) continue;
            RectTransform* rect = nullptr;
            for (const auto& component : node.Components()) {
                auto* graphic = dynamic_cast<Graphic*>(component.get());
                if (graphic == nullptr || !graphic->IsActiveAndEnabled()) continue;
                if (rect == nullptr) rect = node.GetComponent<RectTransform>();
                // Without a rectangle none of this node's graphics are listed, but its children
                // are still visited.
                if (rect == nullptr) break;
                drawList_.push_back(
                    {Ref<Graphic>(graphic), Ref<RectTransform>(rect), entry.canvas});
            }
            const auto& children = transform->Children();
            // Pushed last to first, so the first child is popped next and its subtree is finished
            // before the second child's begins.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack_.push_back(*it);
        }
    }

    hitOrder_.clear();
    for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it) {
        if (auto* image = dynamic_cast<Image*>(it->graphic.Get())) {
            hitOrder_.push_back({Ref<Image>(image), it->rect});
        }
    }
}

}  // namespace engine
