#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Component.h"

namespace engine {

// Draws a polyline through its points as a camera-facing strip whose width runs from
// StartWidth at the first point to EndWidth at the last. Points are world positions,
// or positions in the node's own space when world space is off. The game sets the
// points in its update or late-update hooks; the renderer reads them after the step.
// Setting points and resizing to a count not above the largest so far never allocates.
class LineRenderer final : public Component {
public:
    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin; a shorter count drops points from the end. A
    // negative count is logged and counts as 0.
    void SetPositionCount(int count);

    // Point i; an index outside 0 to PositionCount() - 1 is logged and ignored
    // (SetPosition) or reads the origin (GetPosition).
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
    // Sets the point count to the number of points given and copies them.
    void SetPositions(std::span<const Vec3> positions);
    std::span<const Vec3> Positions() const { return positions_; }
    // Point i in world space, whichever space the points are kept in.
    Vec3 WorldPosition(int index) const;

    // Metres.
    float StartWidth() const { return startWidth_; }
    float EndWidth() const { return endWidth_; }
    void SetStartWidth(float width) { startWidth_ = width; }
    void SetEndWidth(float width) { endWidth_ = width; }
    void SetWidth(float width) { startWidth_ = endWidth_ = width; }
    // The width at `t` from 0 (first point) to 1 (last point).
    float WidthAt(float t) const { return Lerp(startWidth_, endWidth_, t); }

    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // The material the strip is drawn with; none draws it unlit in its colour.
    const MaterialPtr& GetMaterial() const { return material_; }
    void SetMaterial(MaterialPtr material) { material_ = std::move(material); }

    bool UseWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool worldSpace) { useWorldSpace_ = worldSpace; }

    // Grows on every change of the points or their count; the renderer rebuilds the
    // strip when it differs from the one it built.
    std::uint64_t Version() const { return version_; }

private:
    std::vector<Vec3> positions_;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
    Color color_ = Color::White();
    MaterialPtr material_;
    bool useWorldSpace_ = true;
    std::uint64_t version_ = 0;
};

}  // namespace engine
