#pragma once

#include <functional>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace app {

// Registers the game's scenes and loads the first: for now scene 0 is the renderer's
// test scene, until the harbour scene takes its place. Every build of a scene ends with
// `finishBuild` when one is given (the tuning overrides), before the creation hooks.
void StartScenes(engine::Engine& engine, std::function<void(engine::Scene&)> finishBuild = {});

}  // namespace app
