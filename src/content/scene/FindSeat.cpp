/*
 * Shifts a seat node along its local y so that the chosen edge of a newly carried find lands at
 * the gap. OnLateUpdate looks for the find and remembers it, so HeightRange, which visits all its
 * meshes, runs only when the find changes.
 */
#include "content/scene/FindSeat.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "game/flow/CollectableObject.h"

namespace content {
namespace {

using engine::Vec3;

// The carrier's lowest and highest y of every shown mesh of the find, in the carrier's own
// space scaled by the carrier's local scale (its pose under the seat once placed).
engine::Vec2 HeightRange(const engine::Transform& carrier, const game::CollectableObject& find) {
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    std::vector<engine::MeshRenderer*> renderers;
    find.GetNode().GetComponentsInChildren<engine::MeshRenderer>(renderers);
    const Vec3 scale = carrier.LocalScale();
    for (const engine::MeshRenderer* renderer : renderers) {
        if (!renderer->GetNode().ActiveInHierarchy() || !renderer->GetMesh()) continue;
        const engine::Bounds& box = renderer->GetMesh()->bounds;
        const engine::Transform& at = renderer->GetTransform();
        // The three bits of the index pick min or max per axis, so 5 means max x, min y, max z. A
        // turned box can have its lowest point at any corner, so all eight are tested.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 local{(corner & 1) != 0 ? box.max.x : box.min.x,
                             (corner & 2) != 0 ? box.max.y : box.min.y,
                             (corner & 4) != 0 ? box.max.z : box.min.z};
            // The inverse transform takes out the carrier's position, rotation and scale; the
            // multiplication puts only the scale back.
            const float y = carrier.InverseTransformPoint(at.TransformPoint(local)).y * scale.y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
    // With no shown mesh low is still above high; the zero range then leaves just the gap as
    // offset.
    if (low > high) return {0.0f, 0.0f};
    return {low, high};
}

}  // namespace

void FindSeat::OnLateUpdate() {
    engine::Transform& seat = GetTransform();
    if (seat.ChildCount() == 0) return;
    const engine::Transform& carrier = seat.Child(0);
    game::CollectableObject* find = carrier.GetNode().GetComponent<game::CollectableObject>();
    if (find == nullptr && carrier.ChildCount() > 0) {
        find = carrier.Child(0).GetNode().GetComponent<game::CollectableObject>();
    }
    if (find == nullptr || find == seated_.Get()) return;
    seated_ = *find;
    const engine::Vec2 range = HeightRange(carrier, *find);
    Vec3 at = seat.LocalPosition();
    // With a range of -0.3 to 0.4 and a gap of 0.02, Bottom gives 0.02 + 0.3 = 0.32 and Top gives
    // -0.02 - 0.4 = -0.42.
    at.y = edge == Edge::Bottom ? gap - range.x : -gap - range.y;
    seat.SetLocalPosition(at);
}

}  // namespace content
