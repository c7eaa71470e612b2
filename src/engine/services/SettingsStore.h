#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
// {"Money": 125, "Stage": 3}. Nothing is created until the first change is saved: then the
// directory is made if missing, and every change is written at once and atomically
// (settings.json.tmp in the same directory, flushed to the disk, then renamed over the old
// file), so the file is always either the old or the new version, never half of one.
// Setting a key to the value it already holds writes nothing. A settings.json.tmp left by
// an interrupted save is ignored and replaced by the next save.
//
// settings.json is read only when it is a regular file (or a link to one) of at most
// kMaximumFileBytes; a FIFO, a device or a link to one is reported as unusable and never
// opened, and the values are kept in memory only.
//
// A file that does not parse, is not an object or is too big is moved aside as
// settings.json.corrupt-YYYYMMDDTHHMMSSZ (UTC, with "-2", "-3"... added when that name is
// taken), one warning names the file, the fault and the new name, and play starts from
// empty settings. A sound object with some bad values (not an integer that fits in 32
// bits) keeps every good key: a copy of the original is saved under such a name, one
// warning per bad key names it and its value, and settings.json is rewritten without them.
// A directory that cannot be made or written (or a file that cannot be read or set aside)
// is reported once as an error naming the path and the reason; the values are then kept in
// memory only, the file on disk is left as it was, and play goes on. Nothing here throws.
class FileSettingsStore final : public ISettingsStore {
public:
    static constexpr long long kMaximumFileBytes = 1 << 20;  // 1 MiB

    // Saving::Off reads the file and keeps every change in memory: it writes, moves and
    // creates nothing (a screenshot must leave no trace).
    enum class Saving { On, Off };
    // Called once, with the reason, when the file or its directory turns out unusable (while
    // loading, or at a failed save) and the values are kept in memory only from then on.
    using UnsavedHandler = std::function<void(const std::string& reason)>;

    FileSettingsStore(std::filesystem::path directory, Log& log, Saving saving = Saving::On,
                      UnsavedHandler onUnsaved = {});

    int GetInt(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;

    const std::filesystem::path& FilePath() const { return path_; }
    // False with Saving::Off, and once the file or its directory is found unusable.
    bool Persistent() const { return saving_ == Saving::On && problem_.empty(); }
    const std::string& Problem() const { return problem_; }  // why unusable; empty if not

private:
    void Load();
    void ReadFile();
    void MoveAside(const std::string& problem);  // problem: what is wrong with the file
    // Saves a copy of `original` aside and the good values in its place.
    void SetAsideBadValues(const std::string& original, const std::vector<std::string>& faults);
    bool Save();                               // false when nothing was written
    void Unusable(const std::string& reason);  // keeps the values in memory from now on

    std::filesystem::path directory_;
    std::filesystem::path path_;
    Log& log_;
    Saving saving_;
    UnsavedHandler onUnsaved_;
    std::map<std::string, int, std::less<>> values_;
    std::string problem_;
};

}  // namespace engine
