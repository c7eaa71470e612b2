#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "engine/services/SettingsStore.h"

namespace engine {
class Engine;
}

namespace app {

// Where a run keeps its files.
struct DataLocation {
    std::filesystem::path path;  // empty: nowhere; progress is kept in memory
    bool named = false;          // given with --data-dir
    std::string problem;         // why `path` cannot be used, or why there is none
};

// --data-dir (a leading ~/ expanded to the home directory), checked: a named directory
// that cannot be used (a file, a device, unwritable, a name too long, or ~/ with no home
// to expand it to) comes back with the reason in `problem`, for the app to refuse to
// start. Else the default data directory ($XDG_DATA_HOME/seafinds, else
// ~/.local/share/seafinds, the home taken from the password database when HOME is unset),
// which is not checked here: the settings store reports what it finds. Without any home
// directory there is no path, and `problem` says so. Creates nothing.
DataLocation ResolveDataDirectory(const AppOptions& options);

// The seed of the run: --seed, else a fresh one from the operating system's entropy (the
// app logs it so the run can be replayed).
std::uint64_t SeedFor(const AppOptions& options);

// Called with the reason when progress will not be saved.
using UnsavedHandler = engine::FileSettingsStore::UnsavedHandler;

// Gives the engine the settings store (settings.json) and, when saving, the analytics sink
// (analytics.jsonl) kept in `location`; both create their files on the first write.
// Saving::Off reads the settings and writes nothing at all. A location without a path, or
// a directory or settings file found unusable, is reported on the engine's log and to
// `onUnsaved`, and play goes on with the settings in memory only.
void InstallFileServices(engine::Engine& engine, const DataLocation& location,
                         engine::FileSettingsStore::Saving saving,
                         const UnsavedHandler& onUnsaved = {});

// The engine of a run: seeded by SeedFor (a fresh seed is logged as information, with how
// to replay it) and with the file services in `location`; a screenshot saves nothing.
// Haptics stay off; the windowed app sets them.
std::unique_ptr<engine::Engine> CreateEngine(const AppOptions& options,
                                             const DataLocation& location,
                                             const UnsavedHandler& onUnsaved = {});

}  // namespace app
