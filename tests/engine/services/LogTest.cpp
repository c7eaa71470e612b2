/*
 * Checks the log's level filter and its two sinks, one that records lines and one that writes to
 * standard error. A Log owns its sink and passes on the lines that reach the minimum level;
 * without a sink it falls back to standard error, so messages are not lost.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/services/Log.h"

namespace engine {
namespace {

TEST(Log, LevelNames) {
    EXPECT_STREQ(ToString(LogLevel::Debug), "debug");
    EXPECT_STREQ(ToString(LogLevel::Info), "info");
    EXPECT_STREQ(ToString(LogLevel::Warning), "warning");
    EXPECT_STREQ(ToString(LogLevel::Error), "error");
}

TEST(Log, DropsLinesBelowTheMinimumLevel) {
    struct Case {
        LogLevel minimum;
        int kept;  // of one line at each level, debug to error
    };
    const Case cases[] = {
        {LogLevel::Debug, 4}, {LogLevel::Info, 3}, {LogLevel::Warning, 2}, {LogLevel::Error, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.minimum));
        auto sink = std::make_unique<RecordingLogSink>();
        // The log takes ownership of the sink, so a reference is kept for reading the lines. It is
        // valid only while the log holds that sink.
        RecordingLogSink& lines = *sink;
        Log log(std::move(sink));
        log.SetMinimumLevel(c.minimum);
        log.Debug("d");
        log.Info("i");
        log.Warning("w");
        log.Error("e");
        ASSERT_EQ(static_cast<int>(lines.Lines().size()), c.kept);
        // The minimum itself still passes: with Warning, the warning and the error are kept, which
        // makes two.
        EXPECT_EQ(lines.Lines().front().level, c.minimum);
        EXPECT_EQ(lines.Lines().back().level, LogLevel::Error);
        EXPECT_EQ(lines.Lines().back().text, "e");
    }
}

TEST(Log, RecordingSinkFindsFragmentsOfAnyLine) {
    RecordingLogSink sink;
    sink.Write(LogLevel::Info, "stage 3 started");
    sink.Write(LogLevel::Error, "cannot open 'a.json'");
    EXPECT_TRUE(sink.Contains("stage 3"));
    EXPECT_TRUE(sink.Contains("'a.json'"));
    // An empty fragment is found in any line, so this holds only because lines were written.
    EXPECT_TRUE(sink.Contains(""));
    EXPECT_FALSE(sink.Contains("stage 4"));
    EXPECT_FALSE(sink.Contains("[error]"));  // the level is not part of the text
    sink.Clear();
    EXPECT_FALSE(sink.Contains("stage 3"));
}

TEST(Log, StderrSinkWritesLevelThenLine) {
    ::testing::internal::CaptureStderr();
    StderrLogSink sink;
    sink.Write(LogLevel::Warning, "text");
    // An empty line still gets its level, the space and the newline.
    sink.Write(LogLevel::Debug, "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warning] text\n[debug] \n");
}

TEST(Log, WritesToStandardErrorByDefaultAndWithoutASink) {
    Log plain;
    // A dynamic_cast of a pointer gives null for another sink type instead of throwing.
    EXPECT_NE(dynamic_cast<StderrLogSink*>(&plain.Sink()), nullptr);
    Log empty(nullptr);
    EXPECT_NE(dynamic_cast<StderrLogSink*>(&empty.Sink()), nullptr);

    Log log(std::make_unique<RecordingLogSink>());
    // Taking the sink away from a running log must bring back standard error and not silence it.
    log.SetSink(nullptr);
    ::testing::internal::CaptureStderr();
    log.Error("still heard");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[error] still heard\n");
}

}  // namespace
}  // namespace engine
