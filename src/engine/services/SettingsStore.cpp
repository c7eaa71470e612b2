#include "engine/services/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>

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

// The whole file, or false with the reason in `failure`.
bool ReadWhole(const std::filesystem::path& path, std::string& text, std::string& failure) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failure = ErrnoText(errno);
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = ErrnoText(errno);
            ::close(fd);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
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

// Parses settings text into `values`; on failure returns what is wrong with it.
std::string Parse(const std::string& text, std::map<std::string, int, std::less<>>& values) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "the file is empty";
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
        return "not valid JSON: " + what;
    }
    if (!document.is_object()) {
        return std::string("the top level is a JSON ") + document.type_name() +
               ", not an object of integers";
    }
    for (const auto& [key, value] : document.items()) {
        if (!FitsInt(value)) {
            return "key " + Excerpt(nlohmann::json(key)) + " holds " + Excerpt(value) +
                   ", not an integer that fits in 32 bits";
        }
    }
    for (const auto& [key, value] : document.items()) values.emplace(key, value.get<int>());
    return {};
}

// Writes `text` to a fresh file at `path` and forces it to the disk; on failure returns
// false with the step and reason in `failure` and leaves no file behind.
bool WriteDurably(const std::filesystem::path& path, const std::string& text,
                  std::string& failure) {
    // A leftover from an interrupted save may be read-only; it is never needed.
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

FileSettingsStore::FileSettingsStore(std::filesystem::path directory, Log& log)
    : directory_(directory.empty() ? std::filesystem::path(".") : std::move(directory)),
      path_(directory_ / kFileName),
      log_(log) {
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

void FileSettingsStore::Load() {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    std::error_code kindError;
    if (!ec && !std::filesystem::is_directory(directory_, kindError)) {
        ec = kindError ? kindError : std::make_error_code(std::errc::not_a_directory);
    }
    if (ec) {
        log_.Error("settings: cannot create data directory " + Quoted(directory_) + " (" +
                   ec.message() + "); settings are kept in memory only");
        persistent_ = false;
        return;
    }
    if (!Exists(path_)) return;

    std::string text;
    std::string failure;
    if (!ReadWhole(path_, text, failure)) {
        log_.Error("settings: cannot read " + Quoted(path_) + " (" + failure +
                   "); the file is left as it is and settings are kept in memory only");
        persistent_ = false;
        return;
    }
    const std::string problem = Parse(text, values_);
    if (!problem.empty()) MoveAside(problem);
}

void FileSettingsStore::MoveAside(const std::string& problem) {
    values_.clear();
    const std::string base = path_.string() + kCorruptSuffix + UtcStamp();
    std::filesystem::path aside = base;
    constexpr int kMaximumCounter = 1000;
    for (int counter = 2; Exists(aside) && counter <= kMaximumCounter; ++counter) {
        aside = base + "-" + std::to_string(counter);
    }
    if (Exists(aside)) {
        log_.Error("settings: " + Quoted(path_) + " is unusable (" + problem +
                   ") and no free name was found to move it aside; it is left as it is and "
                   "settings start empty, in memory only");
        persistent_ = false;
        return;
    }

    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        log_.Error("settings: " + Quoted(path_) + " is unusable (" + problem +
                   ") and could not be moved aside to " + Quoted(aside) + " (" + ec.message() +
                   "); it is left as it is and settings start empty, in memory only");
        persistent_ = false;
        return;
    }
    log_.Warning("settings: " + Quoted(path_) + " is unusable (" + problem + "); moved it to " +
                 Quoted(aside) + " and started from empty settings");
}

bool FileSettingsStore::Save() {
    if (!persistent_) return false;

    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values_) document[key] = value;
    const std::string text =
        document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    // The directory may have been removed while the game ran.
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);

    const std::filesystem::path temp = path_.string() + kTempSuffix;
    std::string failure;
    bool written = WriteDurably(temp, text, failure);
    if (written && ::rename(temp.c_str(), path_.c_str()) != 0) {
        failure = "renaming " + Quoted(temp) + " over " + Quoted(path_) + ": " + ErrnoText(errno);
        ::unlink(temp.c_str());
        written = false;
    }
    if (!written) {
        log_.Error("settings: cannot write to data directory " + Quoted(directory_) + " (" +
                   failure + "); settings are kept in memory only from now on");
        persistent_ = false;
        return false;
    }
    SyncDirectory(directory_);
    return true;
}

}  // namespace engine
