#pragma once

namespace engine {
class Engine;
}

namespace app {

// Registers the game's scenes and loads the first: for now scene 0 is the renderer's
// test scene, until the harbour scene takes its place.
void StartScenes(engine::Engine& engine);

}  // namespace app
