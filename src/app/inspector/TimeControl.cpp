#include "app/inspector/TimeControl.h"

#include <algorithm>

#include "engine/runtime/Engine.h"

namespace app::inspector {

int TimeControl::Advance(engine::Engine& engine, float frameSeconds) {
    if (!paused_) {
        pendingFrame_ = pendingPhysics_ = false;
        engine.Step(frameSeconds);
        return 1;
    }
    if (pendingPhysics_) {
        pendingPhysics_ = false;
        StepOnePhysicsStep(engine);
        return 1;
    }
    if (pendingFrame_) {
        pendingFrame_ = false;
        engine.Step(kStepFrameSeconds);
        return 1;
    }
    return 0;
}

void TimeControl::StepOnePhysicsStep(engine::Engine& engine) {
    // Between frames the accumulator holds less than one step, so a frame of exactly one
    // step's game time runs exactly one.
    const float scale = engine.GetTime().timeScale;
    const float step = engine.GetTime().fixedDeltaTime;
    const float longest = engine.GetTime().maximumDeltaTime;
    engine.SetTimeScale(1.0f);
    engine.Step(std::min(step, longest));
    engine.SetTimeScale(scale);
}

}  // namespace app::inspector
