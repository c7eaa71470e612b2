#pragma once

namespace engine {
class Engine;
}

namespace app::inspector {

// The inspector's hold on the game clock. Running, each displayed frame is one
// Engine::Step of the app's frame length; paused, the engine is not stepped at all (no
// hook, routine, tween or physics step runs, so per-frame counters of the game hold too),
// and the app goes on drawing the frame it has. While paused, a frame step runs exactly
// one frame of kStepFrameSeconds and a physics step one frame of exactly one physics step
// (0.02 s of game time, whatever the time scale). Time scale is the engine's own.
class TimeControl {
public:
    static constexpr float kStepFrameSeconds = 1.0f / 60.0f;

    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    // Asks for one frame, or one physics step, at the next Advance while paused.
    void StepFrame() { pendingFrame_ = true; }
    void StepPhysics() { pendingPhysics_ = true; }

    // Steps the engine for one displayed frame of `frameSeconds` as the controls say;
    // returns how many Steps ran (0 or 1).
    int Advance(engine::Engine& engine, float frameSeconds);

    // One engine frame in which exactly one physics step runs: the frame's game time is
    // one fixedDeltaTime (the time scale is 1 for that frame and restored after it).
    static void StepOnePhysicsStep(engine::Engine& engine);

private:
    bool paused_ = false;
    bool pendingFrame_ = false;
    bool pendingPhysics_ = false;
};

}  // namespace app::inspector
