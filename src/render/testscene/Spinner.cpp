/*
 * Turns a node by a step scaled to the frame's length, so the speed does not depend on the frame
 * rate.
 */
#include "render/testscene/Spinner.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace render {

void Spinner::OnUpdate() {
    engine::Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() *
                       engine::AngleAxis(degreesPerSecond_ * GetTime().deltaTime, axis_));
}

}  // namespace render
