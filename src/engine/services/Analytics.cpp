/*
 * Turns analytics events into records: one sink keeps them in memory, the other appends them to a
 * file as JSON lines. FileAnalytics::Send opens the file through Open on first use, builds the
 * whole line in a string and hands it to Append. A failure in Open or Append ends in Fail, which
 * sets failed_, and Send tests that flag before anything else, so one problem stops all later
 * output. The clock and the log are held by reference and must outlive the object.
 */
#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/core/Time.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

constexpr const char* kFileName = "analytics.jsonl";

// A JSON string literal; bytes that are not UTF-8 become U+FFFD rather than failing.
std::string JsonString(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

const char* ToString(AnalyticsKind kind) {
    switch (kind) {
        case AnalyticsKind::Custom:
            return "custom";
        case AnalyticsKind::LevelStarted:
            return "level_started";
        case AnalyticsKind::LevelCompleted:
            return "level_completed";
        case AnalyticsKind::LevelFailed:
            return "level_failed";
    }
    return "unknown";
}

void RecordingAnalytics::Send(AnalyticsKind kind, std::string_view name,
                              const AnalyticsParams& params) {
    events_.push_back({kind, std::string(name), params});
}

// path_ is built from the member directory_, since the parameter has already been moved from; this
// relies on directory_ being declared before path_ in the class.
FileAnalytics::FileAnalytics(std::filesystem::path directory, const Time& clock, Log& log)
    : directory_(std::move(directory)), path_(directory_ / kFileName), clock_(clock), log_(log) {}

// Nothing resets failed_, so the object stays silent for the rest of its life, even if the disk
// recovers.
void FileAnalytics::Fail(const std::string& problem) {
    log_.Error("analytics: " + problem + "; events are dropped");
    failed_ = true;
    file_.Close();
}

bool FileAnalytics::Open() {
    std::string problem = CreateDataDirectory(directory_);
    OpenedFile opened;
    if (problem.empty()) {
        // Read access is needed only for the pread of the last byte below; O_APPEND puts each
        // write at the current end of the file.
        opened = OpenRegularFile(path_, O_RDWR | O_APPEND | O_CREAT, 0644);
        problem = opened.problem;
    }
    if (!opened.file) {
        Fail("cannot append to '" + path_.string() + "' (" + problem + ")");
        return false;
    }
    file_ = std::move(opened.file);
    // A line cut short by a crash must not have the next event glued onto it.
    struct stat info {};
    // Starting from '\n' makes an empty file, or one that cannot be measured or read here, count
    // as properly ended. A file ending in "0.2" leaves '2' in last and gets a newline first.
    char last = '\n';
    if (::fstat(file_.Get(), &info) == 0 && info.st_size > 0 &&
        ::pread(file_.Get(), &last, 1, info.st_size - 1) == 1 && last != '\n') {
        return Append("\n");
    }
    return true;
}

bool FileAnalytics::Append(const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text: if 60 of 100 bytes go out, data moves on by 60 and
        // the loop retries with left at 40.
        const ssize_t n = ::write(file_.Get(), data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so EIO stands in for the reason.
            const int error = n < 0 ? errno : EIO;
            Fail("cannot write to '" + path_.string() + "' (" +
                 std::generic_category().message(error) + ")");
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void FileAnalytics::Send(AnalyticsKind kind, std::string_view name, const AnalyticsParams& params) {
    if (failed_) return;
    if (!file_ && !Open()) return;

    std::string line = "{\"kind\": ";
    line += JsonString(ToString(kind));
    line += ", \"name\": ";
    line += JsonString(name);
    line += ", \"params\": {";
    bool first = true;
    // The map iterates in key order, so equal parameters always give the same text whatever order
    // they were added in.
    for (const auto& [key, value] : params) {
        if (!first) line += ", ";
        first = false;
        line += JsonString(key);
        line += ": ";
        line += std::to_string(value);
    }
    line += "}, \"frame\": ";
    line += std::to_string(clock_.frameCount);
    line += ", \"time\": ";
    // The JSON library writes digits that read back to the same value, and null for a non-finite
    // time; std::to_string would round to six decimals.
    line += nlohmann::json(clock_.time).dump();
    line += "}\n";
    Append(line);
}

}  // namespace engine
