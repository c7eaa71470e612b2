#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Log;

// Persistent integers by key. An absent key reads 0.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual int GetInt(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
};

// Keeps the values in memory only; the double for tests.
class MemorySettingsStore final : public ISettingsStore {
public:
    int GetInt(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;
    int WriteCount() const { return writes_; }  // SetInt calls so far

private:
    std::map<std::string, int, std::less<>> values_;
    int writes_ = 0;
};

// Keeps settings.json in a data directory: one flat JSON object of integers, such as
// {"Money": 125, "Stage": 3}. The directory is created if missing; a missing file is
// simply empty settings. Every change is written at once and atomically (settings.json.tmp
// in the same directory, flushed to the disk, then renamed over the old file), so the
// file is always either the old or the new version, never half of one. Setting a key to
// the value it already holds writes nothing. A settings.json.tmp left by an interrupted
// save is ignored and replaced by the next save.
//
// A file that does not parse, is not an object, or holds a value that is not an integer
// fitting in 32 bits is moved aside as settings.json.corrupt-YYYYMMDDTHHMMSSZ (UTC, with
// "-2", "-3"... added when that name is taken), one warning names the file, the fault and
// the new name, and play starts from empty settings. A directory that cannot be created
// or written (or a file that cannot be read or moved aside) is reported once as an
// error naming the path and the reason; the values are then kept in memory only, the
// file on disk is left as it was, and play goes on. Nothing here throws.
class FileSettingsStore final : public ISettingsStore {
public:
    FileSettingsStore(std::filesystem::path directory, Log& log);

    int GetInt(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;

    const std::filesystem::path& FilePath() const { return path_; }
    bool Persistent() const { return persistent_; }  // false once writing has failed

private:
    void Load();
    void MoveAside(const std::string& problem);  // problem: what is wrong with the file
    bool Save();                                 // false when nothing was written

    std::filesystem::path directory_;
    std::filesystem::path path_;
    Log& log_;
    std::map<std::string, int, std::less<>> values_;
    bool persistent_ = true;
};

}  // namespace engine
