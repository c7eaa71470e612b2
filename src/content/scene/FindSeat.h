#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {
class CollectableObject;
}

namespace content {

// A holder that seats a find by its edge instead of its middle: a stage puts the find's
// holder (or the find) at this node's origin, and the node moves along its parent's y so
// that the find's bottom stands on its parent's origin (a find on the shop's turntable) or
// its top hangs from it (a catch under the magnet's hook), whatever the find's size.
//
// Every frame after animation it looks at what it carries (its first child, or the find
// on it); when that is a find it has not seated yet, it measures the find's shown meshes
// (with its mud and crust, as far as they are still on it) in the carrier's space at the
// pose the stage brings the carrier to (its local rotation the identity), and sets its own
// local y once. A find that is taken away, or a frame with nothing carried, leaves it
// where it is. A few handle checks per frame; the measuring runs once per find.
class FindSeat final : public engine::Component {
public:
    enum class Edge {
        Bottom,  // the find stands on the parent's origin
        Top,     // the find hangs from the parent's origin
    };
    Edge edge = Edge::Bottom;
    float gap = 0.0f;  // metres between the find's edge and the parent's origin

    void OnLateUpdate() override;

    // The find seated last, or none.
    game::CollectableObject* Seated() const { return seated_.Get(); }

private:
    engine::Ref<game::CollectableObject> seated_;
};

}  // namespace content
