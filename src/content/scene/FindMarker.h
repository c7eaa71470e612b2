#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {
class CollectableObject;
}

namespace content {

// The buoy over a find in the sea. It stays while the find lies there and hides itself
// for good once the find is caught (its trigger goes off) or gone, so no buoy floats over
// an empty spot. A check of two handles per frame until then; nothing afterwards.
class FindMarker final : public engine::Component {
public:
    engine::Ref<game::CollectableObject> find;

    void OnUpdate() override;
};

}  // namespace content
