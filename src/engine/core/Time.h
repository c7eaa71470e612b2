#pragma once

#include <cstdint>

namespace engine {

// The engine's clock, advanced once per frame by Engine::Step. Game code reads it,
// never the wall clock. Times are seconds.
struct Time {
    double time = 0.0;             // game time since play began, scaled by timeScale
    double unscaledTime = 0.0;     // real time since play began, ignoring timeScale
    float deltaTime = 0.0f;        // length of the last frame, scaled
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;        // 0 pauses game time; routines on game time wait with it
    float fixedDeltaTime = 0.02f;  // length of one physics step
    double fixedTime = 0.0;        // game time of the last physics step
    float maximumDeltaTime = 1.0f / 3.0f;  // a frame longer than this counts as this long
    std::uint64_t frameCount = 0;       // frames stepped so far (the current frame's number)
    std::uint64_t fixedStepCount = 0;   // physics steps run so far
};

}  // namespace engine
