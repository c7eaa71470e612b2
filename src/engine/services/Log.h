#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* ToString(LogLevel level);

// Where log lines go. The default sink writes to standard error.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

// Writes "[level] line\n" to standard error, e.g. "[warning] text\n", one write per
// line.
class StderrLogSink final : public ILogSink {
public:
    void Write(LogLevel level, std::string_view line) override;
};

// Keeps every line, for tests.
class RecordingLogSink final : public ILogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view line) override;
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

// The debug log. Lines below the minimum level are dropped.
class Log {
public:
    Log();                                         // writes to standard error
    explicit Log(std::unique_ptr<ILogSink> sink);  // a null sink means standard error

    void Write(LogLevel level, std::string_view line);
    void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
    void Info(std::string_view line) { Write(LogLevel::Info, line); }
    void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    void Error(std::string_view line) { Write(LogLevel::Error, line); }

    void SetMinimumLevel(LogLevel level) { minimum_ = level; }
    LogLevel MinimumLevel() const { return minimum_; }
    void SetSink(std::unique_ptr<ILogSink> sink);  // a null sink means standard error
    ILogSink& Sink() { return *sink_; }

private:
    std::unique_ptr<ILogSink> sink_;
    LogLevel minimum_ = LogLevel::Debug;
};

}  // namespace engine
