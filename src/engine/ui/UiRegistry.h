#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class Canvas;
class Graphic;
class Image;
class RectTransform;
class Scene;
class Transform;

// One graphic in the draw list, with the rectangle and canvas it draws in.
struct UiDrawItem {
    Ref<Graphic> graphic;
    Ref<RectTransform> rect;
    Ref<Canvas> canvas;
};

// The user interface of a scene in draw order: the enabled canvases and the graphics
// each draws. Canvases register themselves while enabled and active; graphics, sort
// orders and the scene's structure version mark the lists stale, and they are rebuilt
// on the next query, never per frame while nothing changes. Owned by the EventSystem.
class UiRegistry {
public:
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void MarkDirty() { dirty_ = true; }
    void Clear();

    // Back to front: canvases by sort order (ties in the order they first came into
    // play), each canvas's graphics in hierarchy order (a node before its children,
    // children in order). Only enabled graphics on active nodes with a RectTransform.
    std::span<const UiDrawItem> DrawList(const Scene& scene);
    // The images of the draw list front to back, for hit tests.
    struct HitItem {
        Ref<Image> image;
        Ref<RectTransform> rect;
    };
    std::span<const HitItem> HitOrder(const Scene& scene);

    // How often the lists have been rebuilt.
    std::uint64_t RebuildCount() const { return rebuilds_; }

private:
    struct CanvasEntry {
        Ref<Canvas> canvas;
        std::uint64_t serial = 0;  // when it first came into play
        bool live = false;         // registered now
        int sortOrder = 0;         // read when sorting
    };

    void Refresh(const Scene& scene);
    void Rebuild();

    std::vector<CanvasEntry> canvases_;
    std::vector<CanvasEntry> sorted_;
    std::vector<UiDrawItem> drawList_;
    std::vector<HitItem> hitOrder_;
    std::vector<const Transform*> stack_;
    std::uint64_t nextSerial_ = 0;
    std::uint64_t seenStructure_ = 0;
    std::uint64_t rebuilds_ = 0;
    bool dirty_ = true;
};

}  // namespace engine
