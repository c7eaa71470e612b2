#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/AppOptions.h"

namespace engine {
class Engine;
}

namespace app {

// The directory for settings and analytics: --data-dir, else the default data directory
// ($XDG_DATA_HOME/seafinds, else ~/.local/share/seafinds).
std::filesystem::path DataDirectoryFor(const AppOptions& options);

// The seed of the run: --seed, else a fresh one from the operating system's entropy (the
// app logs it so the run can be replayed).
std::uint64_t SeedFor(const AppOptions& options);

// Gives the engine the settings store (settings.json) and analytics sink
// (analytics.jsonl) kept in `dataDirectory`, which is created if missing. A directory
// that cannot be made or written is reported on the engine's log and play goes on with
// settings in memory only.
void InstallFileServices(engine::Engine& engine, const std::filesystem::path& dataDirectory);

// The engine of a run: seeded by SeedFor (a fresh seed is logged as information, with how
// to replay it) and with the file services in DataDirectoryFor. Haptics stay off; the
// windowed app sets them.
std::unique_ptr<engine::Engine> CreateEngine(const AppOptions& options);

}  // namespace app
