#pragma once

#include <optional>

namespace engine {
class Engine;
}

namespace app {

// The length of a frame when the clock does not follow the wall clock (headless runs and
// screenshots): one of the game's 60 frames per second.
inline constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

// Runs the engine with no window and no GPU: the screen is `widthPixels` x
// `heightPixels` throughout, and each frame is one Step of kFixedFrameSeconds, as fast
// as the machine goes. Runs `frames` frames, or on until the process is stopped when
// none is given. Returns the exit code (0).
int RunHeadless(engine::Engine& engine, std::optional<int> frames, int widthPixels,
                int heightPixels);

}  // namespace app
