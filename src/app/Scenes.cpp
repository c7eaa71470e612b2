/*
 * Gets the game's content ready and starts it, in two steps. ChooseScenes reads the catalogue,
 * checks the start asked for and builds the finds without an engine, so that bad files or
 * arguments show up before one is needed. StartScenes then loads what was chosen into the engine.
 * A choice with a null harbour means the test scene.
 */
#include "app/Scenes.h"

#include <system_error>
#include <utility>

#include "content/AssetDirectory.h"
#include "content/FindBlueprint.h"
#include "content/FindsCatalogue.h"
#include "content/HarbourScene.h"
#include "engine/runtime/Engine.h"
#include "game/flow/SceneCheck.h"
#include "render/TestScene.h"

namespace app {
namespace {

SceneChoiceResult Failure(int exitCode, std::string error) {
    SceneChoiceResult result;
    result.exitCode = exitCode;
    result.error = std::move(error);
    return result;
}

}  // namespace

std::filesystem::path ExecutableDirectory() {
    std::error_code error;
    // On Linux this link names the running program's file, whatever the working directory or the
    // name it was started by.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path();
}

SceneChoiceResult ChooseScenes(const AppOptions& options,
                               const std::filesystem::path& executableDirectory) {
    SceneChoiceResult result;
    if (options.testScene) {
        // A choice that is set but has no harbour; leaving `choice` unset would mean failure.
        result.choice = SceneChoice{};
        return result;
    }
    const content::AssetDirectoryResult assets = content::FindAssetDirectory(
        content::DefaultAssetSearch(options.assetsDirectory, executableDirectory));
    if (!assets.directory) return Failure(1, assets.error);
    const content::CatalogueResult catalogue =
        content::LoadFindsCatalogue(*assets.directory / content::kCatalogueFileName);
    if (!catalogue) return Failure(1, catalogue.error);

    auto harbour = std::make_shared<content::HarbourContent>();
    // Without a start stage, `start` keeps its defaults and the check below is skipped.
    if (options.startStage) {
        harbour->start.stageIndex = *options.startStage;
        harbour->start.findIndex =
            options.startFind
                ? *options.startFind
                : content::FirstFindThrough(*catalogue.catalogue, *options.startStage);
        const std::string wrong = content::CheckHarbourStart(*catalogue.catalogue, harbour->start);
        if (!wrong.empty()) return Failure(2, wrong);
    }
    harbour->finds = content::BuildFindBlueprints(*catalogue.catalogue);
    result.choice = SceneChoice{std::move(harbour)};
    return result;
}

bool StartScenes(engine::Engine& engine, const SceneChoice& choice,
                 std::function<void(engine::Scene&)> finishBuild) {
    if (!choice.harbour) {
        // The callback moves into the lambda because it is needed whenever the scene is built,
        // which can be after this call has returned.
        engine.RegisterScene(0, [finish = std::move(finishBuild)](engine::Scene& scene) {
            render::BuildTestScene(scene);
            if (finish) finish(scene);
        });
        engine.LoadScene(0);
        return true;
    }
    content::StartHarbour(engine, choice.harbour, std::move(finishBuild));
    // The check looks at the engine, so it has to follow the start; a false result does not undo
    // what was started.
    return game::CheckScene(engine).empty();
}

}  // namespace app
