#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}
namespace game {
class Throwing;
}

namespace content {

// Carries a catch from the rod to the workshop's bench. The presenting stages take a
// find from wherever it is, but the scraping stage works it where it lies; so when the
// throwing stage has handed its catch on (it is idle again) and the catch still hangs
// from the magnet, the find is moved to `bench` in the pose its current stage holder
// gives it, as the presenting stages move theirs. That happens in the frame of the
// hand-over, behind the opaque flash, before the scraping stage opens for contacts. The
// throwing stage's objectParent is the bench too, so the scene check sees where its
// catch goes. Checks a few handles every frame after animation.
class CatchCarrier final : public engine::Component {
public:
    engine::Ref<game::Throwing> throwing;
    engine::Ref<engine::Transform> bench;

    void OnLateUpdate() override;
};

}  // namespace content
