/*
 * Polls the find and its trigger on each update and deactivates the marker's own node once either
 * is missing or the trigger is disabled.
 */
#include "content/scene/FindMarker.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Node.h"
#include "game/flow/CollectableObject.h"

namespace content {

void FindMarker::OnUpdate() {
    const game::CollectableObject* lying = find.Get();
    const engine::BoxCollider* trigger = lying != nullptr ? lying->boxCollider.Get() : nullptr;
    if (trigger != nullptr && trigger->Enabled()) return;
    GetNode().SetActive(false);
}

}  // namespace content
