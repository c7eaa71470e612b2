#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/DataDirectory.h"

namespace engine {

class Log;
struct Time;

// Parameters of one analytics event, by name.
using AnalyticsParams = std::map<std::string, int>;

enum class AnalyticsKind { Custom, LevelStarted, LevelCompleted, LevelFailed };

// "custom", "level_started", "level_completed", "level_failed".
const char* ToString(AnalyticsKind kind);

// The analytics events service. Fire and forget: nothing is returned.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void Send(AnalyticsKind kind, std::string_view name, const AnalyticsParams& params) = 0;

    void CustomEvent(std::string_view name, const AnalyticsParams& params) {
        Send(AnalyticsKind::Custom, name, params);
    }
    void LevelStarted(const AnalyticsParams& params) {
        Send(AnalyticsKind::LevelStarted, "", params);
    }
    void LevelCompleted(const AnalyticsParams& params) {
        Send(AnalyticsKind::LevelCompleted, "", params);
    }
    void LevelFailed(const AnalyticsParams& params) {
        Send(AnalyticsKind::LevelFailed, "", params);
    }
};

// Drops every event.
class NullAnalytics final : public IAnalytics {
public:
    void Send(AnalyticsKind, std::string_view, const AnalyticsParams&) override {}
};

// Keeps every event, for tests.
class RecordingAnalytics final : public IAnalytics {
public:
    struct Event {
        AnalyticsKind kind;
        std::string name;
        AnalyticsParams params;
        friend bool operator==(const Event&, const Event&) = default;
    };
    void Send(AnalyticsKind kind, std::string_view name, const AnalyticsParams& params) override;
    const std::vector<Event>& Events() const { return events_; }
    void Clear() { events_.clear(); }

private:
    std::vector<Event> events_;
};

// Appends one JSON object per line to analytics.jsonl in the data directory, keys in
// this order:
//   {"kind": "custom", "name": "Stage Started", "params": {"Stage": 1}, "frame": 12, "time": 0.2}
// Level events carry an empty name. frame and time are the engine clock's frame count
// and game time in seconds. Names and parameter keys are JSON-escaped (bytes that are not
// UTF-8 become U+FFFD), so every event is exactly one valid line, written whole with one
// write where the system allows. Nothing is created before the first event: then the
// directory is made if missing and the file opened for appending, but only if it is a
// regular file (or a link to one; a FIFO or a device is reported and never opened). A
// last line cut short by an earlier crash is ended before the first new event. A file
// that cannot be opened or written is reported once as an error and the events are
// dropped from then on; nothing throws.
class FileAnalytics final : public IAnalytics {
public:
    FileAnalytics(std::filesystem::path directory, const Time& clock, Log& log);
    void Send(AnalyticsKind kind, std::string_view name, const AnalyticsParams& params) override;
    const std::filesystem::path& FilePath() const { return path_; }

private:
    bool Open();                            // on the first event
    bool Append(const std::string& text);   // false when the file could not take it
    void Fail(const std::string& problem);  // reports once; events are dropped after

    std::filesystem::path directory_;
    std::filesystem::path path_;
    const Time& clock_;
    Log& log_;
    FileHandle file_;
    bool failed_ = false;
};

}  // namespace engine
