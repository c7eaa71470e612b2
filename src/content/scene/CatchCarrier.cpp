/*
 * Moves a finished catch from the magnet to the bench, together with the holder that poses it.
 */
#include "content/scene/CatchCarrier.h"

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"
#include "game/flow/CollectableObject.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"

namespace content {

void CatchCarrier::OnLateUpdate() {
    const game::Throwing* stage = throwing.Get();
    engine::Transform* spot = bench.Get();
    if (stage == nullptr || spot == nullptr) return;
    if (stage->CurrentPhase() != game::Throwing::Phase::Idle) return;
    const game::Magnet* magnet = stage->magnet.Get();
    if (magnet == nullptr) return;
    game::CollectableObject* find = magnet->currentObject.Get();
    const engine::Transform* hanger = magnet->objectPullParent.Get();
    if (find == nullptr || hanger == nullptr) return;
    engine::Transform& node = find->GetTransform();
    // Reparenting below takes the find off the hanger, so later frames stop here.
    if (!node.IsChildOf(*hanger)) return;

    engine::Transform* holder = find->CurrentParent().Get();
    if (holder == nullptr || holder == &node) {
        node.SetParent(spot);
        node.SetLocalPositionAndRotation(engine::Vec3(0.0f), engine::kIdentityQuat);
        return;
    }
    // Detached first, so a holder lying below the find can become its parent without a cycle.
    // Zeroing the holder's local pose, not the find's, keeps the find's offset within it.
    holder->SetParent(nullptr);
    node.SetParent(holder);
    holder->SetParent(spot);
    holder->SetLocalPosition(engine::Vec3(0.0f));
    holder->SetLocalEulerAngles(engine::Vec3(0.0f));
}

}  // namespace content
