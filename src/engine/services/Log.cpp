/*
 * Filters log lines by level and hands the rest to a replaceable sink, which either prints or
 * records them. Log owns its sink and keeps it non-null, so writing needs no check.
 */
#include "engine/services/Log.h"

#include <cstdio>
#include <utility>

namespace engine {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "unknown";
}

void StderrLogSink::Write(LogLevel level, std::string_view line) {
    // One write per line, so lines from two threads never interleave mid-line.
    std::string text;
    // The longest level name, "warning", needs 11 extra bytes with brackets, space and newline, so
    // 12 avoids a second allocation.
    text.reserve(line.size() + 12);
    text += '[';
    text += ToString(level);
    text += "] ";
    text += line;
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void RecordingLogSink::Write(LogLevel level, std::string_view line) {
    // The view may not outlive the call, so the text is copied.
    lines_.push_back({level, std::string(line)});
}

bool RecordingLogSink::Contains(std::string_view fragment) const {
    for (const Line& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

Log::Log() : sink_(std::make_unique<StderrLogSink>()) {}

Log::Log(std::unique_ptr<ILogSink> sink) : sink_(std::move(sink)) {
    if (!sink_) sink_ = std::make_unique<StderrLogSink>();
}

void Log::Write(LogLevel level, std::string_view line) {
    // Relies on the enumerators being declared from least to most severe.
    if (level < minimum_) return;
    sink_->Write(level, line);
}

void Log::SetSink(std::unique_ptr<ILogSink> sink) {
    // Replacing the sink destroys the old one, so references obtained from Sink() end here.
    sink_ = sink ? std::move(sink) : std::make_unique<StderrLogSink>();
}

}  // namespace engine
