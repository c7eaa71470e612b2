/*
 * Edits the point list of a polyline and raises a version number with each accepted edit, which
 * tells the renderer that its built strip is stale. WorldPosition reads through GetPosition and so
 * shares its range check.
 */
#include "engine/graphics/LineRenderer.h"

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        GetEngine().Log().Warning("LineRenderer on '" + GetNode().Name() + "': point count " +
                                  std::to_string(count) + " is negative; using 0");
        count = 0;
    }
    positions_.resize(static_cast<std::size_t>(count), Vec3(0.0f));
    ++version_;
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index < 0 || index >= PositionCount()) {
        GetEngine().Log().Warning("LineRenderer on '" + GetNode().Name() + "': point " +
                                  std::to_string(index) + " is outside the " +
                                  std::to_string(PositionCount()) + " points; ignored");
        return;
    }
    positions_[static_cast<std::size_t>(index)] = position;
    ++version_;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return Vec3(0.0f);
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vec3> positions) {
    const Vec3* begin = positions_.data();
    const Vec3* end = begin + positions_.size();
    // A vector's assign must not read from its own elements, so a span into this list takes a
    // separate path.
    if (positions.data() >= begin && positions.data() < end) {
        // Some of its own points: keep the run given, in place.
        const auto first = static_cast<std::size_t>(positions.data() - begin);
        // The tail goes first, while `first` still counts from the old front: of 10 points, a run
        // of 3 from index 2 erases 5 to 9, then 0 and 1.
        positions_.erase(positions_.begin() + static_cast<std::ptrdiff_t>(first + positions.size()),
                         positions_.end());
        positions_.erase(positions_.begin(),
                         positions_.begin() + static_cast<std::ptrdiff_t>(first));
    } else {
        positions_.assign(positions.begin(), positions.end());
    }
    ++version_;
}

// In local space a bad index gives the transformed origin, since GetPosition's zero goes through
// the transform too.
Vec3 LineRenderer::WorldPosition(int index) const {
    const Vec3 p = GetPosition(index);
    return useWorldSpace_ ? p : GetTransform().TransformPoint(p);
}

}  // namespace engine
