#pragma once

#include <cstdint>

namespace autoplay {

// Sits where a run steps the engine: decides the length of each frame and hears that it
// was stepped. A recorder writes each stepped frame (with its length, on the wall clock);
// a replayer gives every frame the length it had when it was recorded. The run calls
// FrameSeconds just before it steps the engine's frame `frame` (counted from 1), then
// FrameStepped once that frame has been stepped; a frame that is held (paused) is not
// stepped and hears nothing.
class FrameTimer {
public:
    virtual ~FrameTimer() = default;
    // The length to step frame `frame` with; `proposed` is what the run would step (1/60 s,
    // or the wall time since the frame before).
    virtual float FrameSeconds(std::uint64_t frame, float proposed) = 0;
    virtual void FrameStepped(std::uint64_t frame, float seconds) = 0;
};

}  // namespace autoplay
