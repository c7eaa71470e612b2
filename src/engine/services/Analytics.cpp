#include "engine/services/Analytics.h"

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

// True when the file exists, is not empty and its last byte is not a newline: a line
// cut short by a crash, which the next event must not be glued onto.
bool EndsMidLine(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    in.seekg(size - 1);
    char last = '\n';
    in.get(last);
    return in && last != '\n';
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

FileAnalytics::FileAnalytics(std::filesystem::path directory, const Time& clock, Log& log)
    : path_(std::move(directory) / kFileName), clock_(clock), log_(log) {
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    const bool repairTail = !ec && EndsMidLine(path_);
    if (!ec) {
        errno = 0;
        out_.open(path_, std::ios::binary | std::ios::app);
        if (!out_) ec = std::error_code(errno ? errno : EIO, std::generic_category());
    }
    if (!ec && repairTail) {
        out_ << '\n';
        out_.flush();
        if (!out_) ec = std::make_error_code(std::errc::io_error);
    }
    if (ec) {
        log_.Error("analytics: cannot open '" + path_.string() + "' for appending (" +
                   ec.message() + "); events are dropped");
        failed_ = true;
        out_.close();
    }
}

void FileAnalytics::Send(AnalyticsKind kind, std::string_view name, const AnalyticsParams& params) {
    if (failed_) return;

    std::string line = "{\"kind\": ";
    line += JsonString(ToString(kind));
    line += ", \"name\": ";
    line += JsonString(name);
    line += ", \"params\": {";
    bool first = true;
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
    line += nlohmann::json(clock_.time).dump();
    line += "}\n";

    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.flush();
    if (!out_) {
        log_.Error("analytics: cannot write to '" + path_.string() + "'; events are dropped");
        failed_ = true;
        out_.close();
    }
}

}  // namespace engine
