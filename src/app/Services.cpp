/*
 * Turns the run's options into an engine with its storage attached. A DataLocation carries the
 * path and any problem with it, and CreateEngine passes it on to InstallFileServices, which
 * chooses between file and memory stores. The engine has to exist first, because the file stores
 * are built with its log and clock.
 */
#include "app/Services.h"

#include <memory>
#include <random>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/services/Analytics.h"
#include "engine/services/DataDirectory.h"

namespace app {

DataLocation ResolveDataDirectory(const AppOptions& options) {
    DataLocation location;
    if (options.dataDirectory.empty()) {
        engine::DataDirectoryChoice choice = engine::DefaultDataDirectory("seafinds");
        location.path = std::move(choice.path);
        location.problem = std::move(choice.problem);
        return location;
    }
    location.named = true;
    std::string homeProblem;
    std::filesystem::path home;
    const std::string& given = options.dataDirectory.native();
    // The home directory is looked up only for "~" alone or a leading "~/". For any other path,
    // "~other/x" included, `home` and `homeProblem` stay empty.
    if (given == "~" || given.starts_with("~/")) {
        home = engine::HomeDirectory(homeProblem).value_or(std::filesystem::path());
    }
    if (const auto expanded = engine::ExpandHome(options.dataDirectory, home)) {
        location.path = *expanded;
        location.problem = engine::DataDirectoryProblem(location.path);
    } else {
        // The path is kept unexpanded here, so `problem` is what tells the caller that it cannot
        // be used.
        location.path = options.dataDirectory;
        location.problem =
            "'" + given + "' starts from the home directory, but there is " + homeProblem;
    }
    return location;
}

std::uint64_t SeedFor(const AppOptions& options) {
    // Tests whether a seed is present, not its value, so a given seed of 0 is honoured.
    if (options.seed) return *options.seed;
    std::random_device entropy;
    const std::uint64_t high = entropy();
    // `high` is 64 bits wide so that the shift keeps its bits. Draws of 1 and 2 give 0x100000002.
    return (high << 32) ^ entropy();
}

void InstallFileServices(engine::Engine& engine, const DataLocation& location,
                         engine::FileSettingsStore::Saving saving,
                         const UnsavedHandler& onUnsaved) {
    if (location.path.empty()) {
        engine.Log().Error("settings: " + location.problem + "; progress is kept in memory only");
        engine.SetSettings(std::make_unique<engine::MemorySettingsStore>());
        // The handler is optional, and calling an empty std::function would throw.
        if (onUnsaved) onUnsaved(location.problem);
        return;
    }
    engine.SetSettings(std::make_unique<engine::FileSettingsStore>(location.path, engine.Log(),
                                                                   saving, onUnsaved));
    if (saving == engine::FileSettingsStore::Saving::On) {
        engine.SetAnalytics(
            std::make_unique<engine::FileAnalytics>(location.path, engine.GetTime(), engine.Log()));
    }
}

std::unique_ptr<engine::Engine> CreateEngine(const AppOptions& options,
                                             const DataLocation& location,
                                             const UnsavedHandler& onUnsaved) {
    const std::uint64_t seed = SeedFor(options);
    auto engine = std::make_unique<engine::Engine>(seed);
    if (!options.seed) {
        const std::string text = std::to_string(seed);
        engine->Log().Info("seed " + text + " (replay this run with --seed " + text + ")");
    }
    const auto saving = options.TakesScreenshot() ? engine::FileSettingsStore::Saving::Off
                                                  : engine::FileSettingsStore::Saving::On;
    InstallFileServices(*engine, location, saving, onUnsaved);
    return engine;
}

}  // namespace app
