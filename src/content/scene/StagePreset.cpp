/*
 * Replaces the find's stage list on creation, if `find` resolves.
 */
#include "content/scene/StagePreset.h"

namespace content {

void StagePreset::OnCreate() {
    if (game::CollectableObject* object = find.Get()) object->stages = stages;
}

}  // namespace content
