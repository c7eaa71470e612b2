#include "engine/services/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>

#include "engine/services/DataDirectory.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

constexpr const char* kFileName = "settings.json";
constexpr const char* kTempSuffix = ".tmp";
constexpr const char* kCorruptSuffix = ".corrupt-";

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// The current UTC time as YYYYMMDDTHHMMSSZ. This names files for the player to find;
// it never feeds the game.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    if (!gmtime_r(&now, &utc)) return "00000000T000000Z";
    char text[32];
    if (std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc) == 0) return "00000000T000000Z";
    return text;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

// The open file from its start, at most `limit` + 1 bytes (one more than is allowed, so a
// file that grew past the limit since it was measured still shows as too big); false with
// the reason in `failure` when reading fails.
bool ReadUpTo(int fd, std::size_t limit, std::string& text, std::string& failure) {
    char buffer[4096];
    while (text.size() <= limit) {
        const std::size_t want = std::min(sizeof buffer, limit + 1 - text.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = ErrnoText(errno);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// A short, single-line rendering of a JSON value for a message.
std::string Excerpt(const nlohmann::json& value) {
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    constexpr std::size_t kMaximum = 40;
    if (text.size() > kMaximum) text = text.substr(0, kMaximum) + "...";
    return text;
}

bool FitsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= INT_MAX;
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v >= INT_MIN && v <= INT_MAX;
    }
    return false;
}

// What reading a settings file found wrong with it.
struct ParseFaults {
    std::string whole;                // what makes the whole file unusable; empty if nothing
    std::vector<std::string> values;  // one line per key whose value was dropped
};

// Parses settings text into `values`: every key holding an integer that fits in 32 bits.
ParseFaults Parse(const std::string& text, std::map<std::string, int, std::less<>>& values) {
    ParseFaults faults;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        faults.whole = "the file is empty";
        return faults;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        std::string what = error.what();
        // Drop the library's "[json.exception.parse_error.101] " tag; keep line and column.
        if (const auto tagEnd = what.find("] ");
            what.starts_with("[") && tagEnd != std::string::npos) {
            what.erase(0, tagEnd + 2);
        }
        faults.whole = "not valid JSON: " + what;
        return faults;
    }
    if (!document.is_object()) {
        faults.whole = std::string("the top level is a JSON ") + document.type_name() +
                       ", not an object of integers";
        return faults;
    }
    for (const auto& [key, value] : document.items()) {
        if (FitsInt(value)) {
            values.emplace(key, value.get<int>());
        } else {
            faults.values.push_back("key " + Excerpt(nlohmann::json(key)) + " holds " +
                                    Excerpt(value) + ", not an integer that fits in 32 bits");
        }
    }
    return faults;
}

enum class Existing { Replace, Keep };

// Writes `text` to a fresh file at `path` and forces it to the disk; on failure returns
// false with the step and reason in `failure` and leaves no file behind. Existing::Keep
// fails rather than touch a file already at `path`.
bool WriteDurably(const std::filesystem::path& path, const std::string& text, Existing existing,
                  std::string& failure) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    if (existing == Existing::Replace) {
        // A leftover from an interrupted save may be read-only, or not even a file; it is
        // never needed.
        ::unlink(path.c_str());
        flags |= O_TRUNC;
    } else {
        flags |= O_EXCL;
    }
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        failure = "creating " + Quoted(path) + ": " + ErrnoText(errno);
        return false;
    }
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = "writing " + Quoted(path) + ": " + ErrnoText(errno);
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        failure = "flushing " + Quoted(path) + ": " + ErrnoText(errno);
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        failure = "closing " + Quoted(path) + ": " + ErrnoText(errno);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

// Makes a rename inside `directory` durable. Best effort: some file systems refuse to
// sync a directory, and the rename itself has already happened.
void SyncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A free name beside `path` for a copy set aside: settings.json.corrupt-<UTC stamp>, with
// "-2", "-3"... added while that is taken; empty when no name is free.
std::filesystem::path AsideName(const std::filesystem::path& path) {
    const std::string base = path.string() + kCorruptSuffix + UtcStamp();
    std::filesystem::path aside = base;
    constexpr int kMaximumCounter = 1000;
    for (int counter = 2; Exists(aside) && counter <= kMaximumCounter; ++counter) {
        aside = base + "-" + std::to_string(counter);
    }
    return Exists(aside) ? std::filesystem::path() : aside;
}

}  // namespace

int MemorySettingsStore::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : 0;
}

void MemorySettingsStore::SetInt(std::string_view key, int value) {
    ++writes_;
    if (const auto it = values_.find(key); it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

bool MemorySettingsStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

FileSettingsStore::FileSettingsStore(std::filesystem::path directory, Log& log, Saving saving,
                                     UnsavedHandler onUnsaved)
    : directory_(directory.empty() ? std::filesystem::path(".") : std::move(directory)),
      path_(directory_ / kFileName),
      log_(log),
      saving_(saving),
      onUnsaved_(std::move(onUnsaved)) {
    Load();
}

int FileSettingsStore::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : 0;
}

void FileSettingsStore::SetInt(std::string_view key, int value) {
    if (const auto it = values_.find(key); it != values_.end()) {
        if (it->second == value) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    Save();
}

bool FileSettingsStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

void FileSettingsStore::Unusable(const std::string& reason) {
    if (!problem_.empty()) return;
    problem_ = reason;
    if (onUnsaved_) onUnsaved_(problem_);
}

void FileSettingsStore::Load() {
    // What the directory holds is read even where nothing can be written, so the player's
    // progress still shows.
    ReadFile();
    if (!problem_.empty()) return;
    if (const std::string problem = DataDirectoryProblem(directory_); !problem.empty()) {
        log_.Error("settings: " + problem + "; settings are kept in memory only");
        Unusable(problem);
    }
}

void FileSettingsStore::ReadFile() {
    const OpenedFile opened = OpenRegularFile(path_, O_RDONLY);
    if (opened.missing) return;  // nothing saved yet
    if (!opened.file) {
        log_.Error("settings: " + opened.problem +
                   "; it is not read, and settings are kept in memory only");
        Unusable(opened.problem);
        return;
    }
    struct stat info {};
    std::string text;
    std::string failure;
    constexpr auto kLimit = static_cast<std::size_t>(kMaximumFileBytes);
    if (::fstat(opened.file.Get(), &info) == 0 && info.st_size > kMaximumFileBytes) {
        text.resize(kLimit + 1);  // too big: its bytes are never looked at
    } else if (!ReadUpTo(opened.file.Get(), kLimit, text, failure)) {
        const std::string problem = "cannot read " + Quoted(path_) + " (" + failure + ")";
        log_.Error("settings: " + problem +
                   "; the file is left as it is and settings are kept in memory only");
        Unusable(problem);
        return;
    }
    if (text.size() > kLimit) {
        const auto bytes = std::max<long long>(info.st_size, static_cast<long long>(text.size()));
        MoveAside("the file is " + std::to_string(bytes) +
                  " bytes, more than the 1 MiB a settings file may hold");
        return;
    }
    const ParseFaults faults = Parse(text, values_);
    if (!faults.whole.empty()) {
        MoveAside(faults.whole);
    } else if (!faults.values.empty()) {
        SetAsideBadValues(text, faults.values);
    }
}

void FileSettingsStore::MoveAside(const std::string& problem) {
    values_.clear();
    if (saving_ == Saving::Off) {
        log_.Warning("settings: " + Quoted(path_) + " is unusable (" + problem +
                     "); it is left as it is and settings start empty");
        return;
    }
    const std::filesystem::path aside = AsideName(path_);
    if (aside.empty()) {
        const std::string reason = Quoted(path_) + " is unusable (" + problem +
                                   ") and no free name was found to move it aside";
        log_.Error("settings: " + reason +
                   "; it is left as it is and settings start empty, in memory only");
        Unusable(reason);
        return;
    }
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        const std::string reason = Quoted(path_) + " is unusable (" + problem +
                                   ") and could not be moved aside to " + Quoted(aside) + " (" +
                                   ec.message() + ")";
        log_.Error("settings: " + reason +
                   "; it is left as it is and settings start empty, in memory only");
        Unusable(reason);
        return;
    }
    SyncDirectory(directory_);
    log_.Warning("settings: " + Quoted(path_) + " is unusable (" + problem + "); moved it to " +
                 Quoted(aside) + " and started from empty settings");
}

void FileSettingsStore::SetAsideBadValues(const std::string& original,
                                          const std::vector<std::string>& faults) {
    if (saving_ == Saving::Off) {
        for (const std::string& fault : faults) {
            log_.Warning("settings: " + Quoted(path_) + ": " + fault +
                         "; left out that key and kept the others");
        }
        return;
    }
    // The copy comes first: at every moment the original is either in settings.json or in
    // the copy beside it.
    const std::filesystem::path aside = AsideName(path_);
    std::string failure = "no free name was found";
    if (aside.empty() || !WriteDurably(aside, original, Existing::Keep, failure)) {
        const std::string reason = Quoted(path_) + " holds values that are not 32-bit integers (" +
                                   faults.front() + ") and a copy of it could not be set aside (" +
                                   failure + ")";
        log_.Error("settings: " + reason +
                   "; the file is left as it is and the other keys are kept in memory only");
        Unusable(reason);
        return;
    }
    SyncDirectory(directory_);
    for (const std::string& fault : faults) {
        log_.Warning("settings: " + Quoted(path_) + ": " + fault +
                     "; dropped that key, kept the others and saved the original as " +
                     Quoted(aside));
    }
    Save();
}

bool FileSettingsStore::Save() {
    if (!Persistent()) return false;

    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values_) document[key] = value;
    const std::string text =
        document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    // Made on the first save, and again if it was removed while the game ran.
    std::string failure = CreateDataDirectory(directory_);
    const std::filesystem::path temp = path_.string() + kTempSuffix;
    bool written = failure.empty() && WriteDurably(temp, text, Existing::Replace, failure);
    if (written && ::rename(temp.c_str(), path_.c_str()) != 0) {
        failure = "renaming " + Quoted(temp) + " over " + Quoted(path_) + ": " + ErrnoText(errno);
        ::unlink(temp.c_str());
        written = false;
    }
    if (!written) {
        const std::string reason =
            "cannot write to data directory " + Quoted(directory_) + " (" + failure + ")";
        log_.Error("settings: " + reason + "; settings are kept in memory only from now on");
        Unusable(reason);
        return false;
    }
    SyncDirectory(directory_);
    return true;
}

}  // namespace engine
