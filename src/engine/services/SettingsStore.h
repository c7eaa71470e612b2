#pragma once

#include <filesystem>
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
// {"Money": 125, "Stage": 3}. Every change is written at once and atomically (a temp
// file in the same directory, flushed, then renamed over the old one), so the file is
// always either the old or the new version, never half of one.
//
// A file that does not parse (or holds a non-integer value) is moved aside as
// settings.json.corrupt-<UTC timestamp>, a warning names both files, and play starts
// from empty settings. A directory that cannot be created or written is reported once
// as an error; the values are then kept in memory and play goes on.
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
    bool Save();

    std::filesystem::path directory_;
    std::filesystem::path path_;
    Log& log_;
    std::map<std::string, int, std::less<>> values_;
    bool persistent_ = true;
};

}  // namespace engine
