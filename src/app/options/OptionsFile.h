#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options/GameOptions.h"

namespace engine {
class Log;
}

namespace app {

// options.json in the data directory: the desktop program's own choices (GameOptions),
// never the game's progress, which settings.json keeps.
//
// Read once when made. A file that cannot be used as a whole (not JSON, not an object,
// more than kMaximumFileBytes) and one holding a bad value (a volume of 140, a mute of
// "yes") are both renamed aside as options.json.corrupt-<UTC stamp>, with one warning
// naming the file, what is wrong and the new name; the good values of the latter are
// kept, the rest start from their defaults. The original bytes are therefore always in
// one of the two files. A FIFO, a device or a link to one is never opened (the data
// directory's regular-file checks), and a file that cannot be read or set aside is left
// as it is, with an error line, and the options stay in memory.
//
// Save writes the whole file atomically (options.json.tmp, flushed, renamed over), making
// the directory on the first save; it writes nothing when the options are what the file
// already holds. Keys of a newer version are kept and written back. The first save that
// fails logs one error and the options are kept in memory from then on. An empty
// directory keeps everything in memory. Nothing here throws.
class OptionsFile {
public:
    static constexpr std::size_t kMaximumFileBytes = 64 * 1024;
    static constexpr const char* kFileName = "options.json";

    OptionsFile(std::filesystem::path directory, engine::Log& log);

    // What was read, or the defaults.
    const GameOptions& Loaded() const { return loaded_; }
    // Writes `options` unless the file already holds them. False when they are kept in
    // memory only (no directory, or this or an earlier save failed).
    bool Save(const GameOptions& options);

    const std::filesystem::path& FilePath() const { return path_; }
    bool Persistent() const { return !path_.empty() && problem_.empty(); }
    const std::string& Problem() const { return problem_; }  // why not persistent

private:
    void Read();
    void SetAside(const std::string& problem);

    std::filesystem::path directory_;
    std::filesystem::path path_;  // empty without a directory
    engine::Log& log_;
    GameOptions loaded_;
    GameOptions saved_;         // what the file holds now
    bool fileMatches_ = false;  // the file holds saved_ exactly
    nlohmann::json unknown_ = nlohmann::json::object();
    std::string problem_;
};

}  // namespace app
