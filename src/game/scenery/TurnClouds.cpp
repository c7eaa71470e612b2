/*
 * Adds one fixed yaw step per update and rewrites the local rotation.
 */
#include "game/scenery/TurnClouds.h"

#include "engine/scene/Transform.h"

namespace game {

void TurnClouds::OnUpdate() {
    turnValue += kStepDegrees;
    GetTransform().SetLocalEulerAngles({0.0f, turnValue, 0.0f});
}

}  // namespace game
