#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/inspector/TuningOverrides.h"

namespace engine {
class Log;
class Scene;
}  // namespace engine

namespace app::inspector {

// The tuning of one run: the overrides of --tuning FILE (or none), applied at the end of
// every build of the scene (so the creation hooks see them, and a reloaded scene keeps
// them), added to by the inspector's edits, and where the inspector writes them: the file
// given, else tuning.json beside the finds catalogue.
class TuningSession {
public:
    TuningSession() = default;

    // Reads FILE; false with one line naming the file, the override and the field.
    bool Load(const std::filesystem::path& file, std::string& error);

    // What each scene build ends with. At the first build every override must find its
    // node, component and field (FirstBuildProblems names those that did not); later
    // builds log such overrides as warnings. The session must outlive the engine.
    std::function<void(engine::Scene&)> Finisher(engine::Log& log);
    const std::vector<std::string>& FirstBuildProblems() const { return firstProblems_; }
    // "--tuning FILE: <first problem> (and N more)", for the exit message.
    std::string FirstBuildError() const;

    TuningOverrides& Overrides() { return overrides_; }
    const std::filesystem::path& File() const { return file_; }

    // The assets directory the game was told of (--assets), if any: SavePath looks there
    // alone, as the game does for its catalogue.
    void SetAssetsDirectory(std::filesystem::path directory) { assets_ = std::move(directory); }

    // Where Save writes: File() when one was given, else tuning.json in the assets
    // directory (the folder of finds.json). Empty with `why` when there is none.
    std::filesystem::path SavePath(std::string& why) const;
    // Writes the overrides; the message says where, or what went wrong.
    bool Save(std::string& message) const;

private:
    TuningOverrides overrides_;
    std::filesystem::path file_;
    std::filesystem::path assets_;  // --assets; empty: looked for as the game does
    std::vector<std::string> firstProblems_;
    int builds_ = 0;
};

}  // namespace app::inspector
