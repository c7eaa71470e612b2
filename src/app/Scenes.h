#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"

namespace content {
struct HarbourContent;
}
namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace app {

// What the game shows: the harbour with its finds (the catalogue read and its blueprints
// built), or the renderer's test scene (--test-scene).
struct SceneChoice {
    std::shared_ptr<const content::HarbourContent> harbour;  // none for the test scene
};

// The outcome of getting the scenes ready: a choice, or the exit code with one line to
// print (1: no assets directory or a broken catalogue, with the loader's message; 2: a
// --start-stage / --start-find that the catalogue cannot open).
struct SceneChoiceResult {
    std::optional<SceneChoice> choice;
    int exitCode = 0;
    std::string error;
};

// Reads the catalogue from --assets or the assets directory beside the game (looked for
// from `executableDirectory`, the folder of the running program) and builds the finds.
// Touches nothing else: a game that cannot start leaves no files behind.
SceneChoiceResult ChooseScenes(const AppOptions& options,
                               const std::filesystem::path& executableDirectory);

// The folder of the running program, or empty when it cannot be told.
std::filesystem::path ExecutableDirectory();

// What the game says when StartScenes refuses the harbour.
inline constexpr const char* kHarbourRefused =
    "the harbour cannot be played (the faults are above)";

// Registers the chosen scene as scene 0 and loads it. Every build of the scene ends with
// `finishBuild` when one is given (the tuning overrides), before the creation hooks.
// False when the harbour fails the game's scene check (each fault is then in the engine's
// log): play could not start.
bool StartScenes(engine::Engine& engine, const SceneChoice& choice,
                 std::function<void(engine::Scene&)> finishBuild = {});

}  // namespace app
