#include "app/Services.h"

#include <memory>
#include <random>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/services/Analytics.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/SettingsStore.h"

namespace app {

std::filesystem::path DataDirectoryFor(const AppOptions& options) {
    if (!options.dataDirectory.empty()) return options.dataDirectory;
    return engine::DefaultDataDirectory("seafinds");
}

std::uint64_t SeedFor(const AppOptions& options) {
    if (options.seed) return *options.seed;
    std::random_device entropy;
    const std::uint64_t high = entropy();
    return (high << 32) ^ entropy();
}

void InstallFileServices(engine::Engine& engine, const std::filesystem::path& dataDirectory) {
    engine.SetSettings(std::make_unique<engine::FileSettingsStore>(dataDirectory, engine.Log()));
    engine.SetAnalytics(
        std::make_unique<engine::FileAnalytics>(dataDirectory, engine.GetTime(), engine.Log()));
}

std::unique_ptr<engine::Engine> CreateEngine(const AppOptions& options) {
    const std::uint64_t seed = SeedFor(options);
    auto engine = std::make_unique<engine::Engine>(seed);
    if (!options.seed) {
        const std::string text = std::to_string(seed);
        engine->Log().Info("seed " + text + " (replay this run with --seed " + text + ")");
    }
    InstallFileServices(*engine, DataDirectoryFor(options));
    return engine;
}

}  // namespace app
