/*
 * Checks two analytics services: one that keeps events in memory and one that appends each event
 * to a file as a line of JSON. The file tests build on a scratch directory, a Time whose fields
 * are set by hand, and a RecordedLog that catches what the service reports. Events go in through
 * the service, and the file is then read back and split with LinesOf, so the bytes on disk are
 * what is judged. The clock must be set before an event is sent, because its frame and time go
 * into the line. Where the file cannot be used or written, one error is expected however many
 * events are lost.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServiceTestSupport.h"

namespace engine {
namespace {

using testsupport::ReadText;
using testsupport::RecordedLog;
using testsupport::ScratchDirectory;
using testsupport::WriteText;

// std::getline drops the newlines and gives no extra empty line for a final one, so "a\nb\n"
// yields two lines. A last line without a newline still counts, which the tests with a cut line
// depend on.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Analytics, KindNames) {
    EXPECT_STREQ(ToString(AnalyticsKind::Custom), "custom");
    EXPECT_STREQ(ToString(AnalyticsKind::LevelStarted), "level_started");
    EXPECT_STREQ(ToString(AnalyticsKind::LevelCompleted), "level_completed");
    EXPECT_STREQ(ToString(AnalyticsKind::LevelFailed), "level_failed");
}

TEST(Analytics, RecordingKeepsEveryEventInOrder) {
    RecordingAnalytics recording;
    // Events are sent through the interface, but only the concrete recorder can list them, so both
    // names are needed.
    IAnalytics& analytics = recording;
    analytics.CustomEvent("Find Sold", {{"Price", 40}});
    analytics.LevelStarted({{"Stage", 2}});
    analytics.LevelCompleted({});
    analytics.LevelFailed({{"Stage", 2}, {"Tries", 3}});

    using Event = RecordingAnalytics::Event;
    // Only the custom event carries a name; the three level events are stored with an empty one.
    // Vectors compare element by element, so a change of order fails as well.
    const std::vector<Event> expected = {
        {AnalyticsKind::Custom, "Find Sold", {{"Price", 40}}},
        {AnalyticsKind::LevelStarted, "", {{"Stage", 2}}},
        {AnalyticsKind::LevelCompleted, "", {}},
        {AnalyticsKind::LevelFailed, "", {{"Stage", 2}, {"Tries", 3}}},
    };
    EXPECT_EQ(recording.Events(), expected);
    recording.Clear();
    EXPECT_TRUE(recording.Events().empty());
}

TEST(FileAnalytics, WritesOneLineInTheHouseFormat) {
    ScratchDirectory scratch;
    Time clock;
    clock.frameCount = 12;
    // 0.2 has no exact binary form, so the expected text also shows that the time is written in
    // its short form and not as 0.20000000000000001.
    clock.time = 0.2;
    RecordedLog log;
    FileAnalytics analytics(scratch.Path(), clock, log.Get());
    EXPECT_EQ(analytics.FilePath(), scratch / "analytics.jsonl");
    analytics.CustomEvent("Stage Started", {{"Stage", 1}});
    // The text is compared whole because a JSON parser would accept other spacing. This pins the
    // key order, the spaces and the final newline that ends the record.
    EXPECT_EQ(ReadText(analytics.FilePath()),
              "{\"kind\": \"custom\", \"name\": \"Stage Started\", \"params\": {\"Stage\": 1}, "
              "\"frame\": 12, \"time\": 0.2}\n");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FileAnalytics, EveryEventIsOneParsableLineWithItsFields) {
    struct Case {
        AnalyticsKind kind;
        std::string name;
        std::string expectedName;  // as read back
        AnalyticsParams params;
    };
    // The names hold what could break a line or the JSON: quotes, raw newlines, backslashes and
    // control bytes. The length 6 is the four letters of "ctrl" plus two control bytes. The lone
    // 0xff is not valid UTF-8 and comes back as the replacement character U+FFFD, which is why the
    // expected name is a field of its own.
    const Case cases[] = {
        {AnalyticsKind::LevelStarted, "", "", {{"Stage", 3}}},
        {AnalyticsKind::LevelCompleted, "", "", {{"Stage", 3}, {"Money", -20}}},
        {AnalyticsKind::LevelFailed, "", "", {}},
        {AnalyticsKind::Custom, "say \"hi\"", "say \"hi\"", {{"a\"b", 1}}},
        {AnalyticsKind::Custom, "two\nlines\r\n", "two\nlines\r\n", {{"new\nline", 2}}},
        {AnalyticsKind::Custom, "back\\slash\ttab", "back\\slash\ttab", {}},
        {AnalyticsKind::Custom, std::string("ctrl\x01\x1f", 6), std::string("ctrl\x01\x1f", 6), {}},
        {AnalyticsKind::Custom, "Caf\xc3\xa9 \xe2\x9a\x93", "Caf\xc3\xa9 \xe2\x9a\x93", {}},
        {AnalyticsKind::Custom, "bad \xff byte", "bad \xef\xbf\xbd byte", {}},
        {AnalyticsKind::Custom, "extremes", "extremes", {{"min", INT_MIN}, {"max", INT_MAX}}},
    };
    ScratchDirectory scratch;
    Time clock;
    RecordedLog log;
    FileAnalytics analytics(scratch.Path(), clock, log.Get());
    for (const Case& c : cases) {
        // The clock moves before the send, so event i carries frame i + 1. The service was built
        // before the loop, so it has to read the clock at each event and not once at construction.
        ++clock.frameCount;
        clock.time += 1.0 / 60.0;
        analytics.Send(c.kind, c.name, c.params);
    }

    const auto lines = LinesOf(ReadText(analytics.FilePath()));
    // Must stop the test on a mismatch, since the loop uses the line number as an index into
    // cases. An unescaped newline in a name would already show here as an extra line.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const Case& c = cases[i];
        // ordered_json keeps the keys as they stand in the file. Plain nlohmann::json sorts them,
        // and the check of their order would then say nothing.
        const auto event = nlohmann::ordered_json::parse(lines[i]);
        std::vector<std::string> keys;
        for (const auto& item : event.items()) keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"kind", "name", "params", "frame", "time"}));
        EXPECT_EQ(event["kind"], ToString(c.kind));
        EXPECT_EQ(event["name"], c.expectedName);
        EXPECT_EQ(event["params"].get<AnalyticsParams>(), c.params);
        EXPECT_EQ(event["frame"], i + 1);
        // The clock was summed in steps of 1/60, which can differ from the division in the last
        // bits, so the comparison allows a few units of rounding.
        EXPECT_DOUBLE_EQ(event["time"].get<double>(), static_cast<double>(i + 1) / 60.0);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FileAnalytics, AppendsAcrossInstances) {
    ScratchDirectory scratch;
    const auto directory = scratch / "fresh";  // created on demand
    Time clock;
    RecordedLog log;
    // Each instance is a temporary that is gone at the end of its statement, so the second one
    // knows of the first only through the file.
    FileAnalytics(directory, clock, log.Get()).CustomEvent("First", {});
    clock.frameCount = 5;
    FileAnalytics(directory, clock, log.Get()).CustomEvent("Second", {});

    const auto lines = LinesOf(ReadText(directory / "analytics.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "First");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "Second");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["frame"], 5);
}

TEST(FileAnalytics, LineCutShortByACrashIsNotJoinedToTheNext) {
    ScratchDirectory scratch;
    const std::string broken = "{\"kind\": \"custom\", \"na";
    WriteText(scratch / "analytics.jsonl", broken);
    Time clock;
    RecordedLog log;
    FileAnalytics analytics(scratch.Path(), clock, log.Get());
    analytics.CustomEvent("After", {});

    const auto lines = LinesOf(ReadText(analytics.FilePath()));
    // Two lines mean that a newline was put in before the new event. The broken half stays as it
    // was and is not parsed here, as it is not valid JSON.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], broken);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "After");
}

TEST(FileAnalytics, UnopenableFileIsReportedOnceAndEventsDropped) {
    ScratchDirectory scratch;
    WriteText(scratch / "plain-file", "x");
    // No directory can be made below a regular file, whatever the permissions, so opening must
    // fail for any user.
    const auto directory = scratch / "plain-file" / "seafinds";
    Time clock;
    RecordedLog log;
    FileAnalytics analytics(directory, clock, log.Get());
    analytics.CustomEvent("Lost", {{"a", 1}});
    analytics.LevelStarted({});

    // Two events were lost but one line is logged: a failure is reported the first time and later
    // events are dropped in silence.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find((directory / "analytics.jsonl").string()), std::string::npos)
        << log.Lines()[0].text;
    EXPECT_EQ(ReadText(scratch / "plain-file"), "x");
}

TEST(FileAnalytics, NothingIsCreatedBeforeTheFirstEvent) {
    ScratchDirectory scratch;
    const auto directory = scratch / "not" / "yet";
    Time clock;
    RecordedLog log;
    FileAnalytics analytics(directory, clock, log.Get());
    // Looks at the topmost missing parent, since creating any part of the path would make it
    // appear.
    EXPECT_FALSE(std::filesystem::exists(scratch / "not"));
    analytics.LevelStarted({{"Level", 1}});
    EXPECT_EQ(LinesOf(ReadText(directory / "analytics.jsonl")).size(), 1u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FileAnalytics, AFileThatIsNotRegularIsNeverOpened) {
    ScratchDirectory scratch;
    // Each entry gives a label, used here as a directory name, a function that puts the object at
    // a path, and the words that the error must use for it.
    for (const auto& c : testsupport::NotRegularFiles(scratch.Path())) {
        SCOPED_TRACE(c.label);
        const auto directory = scratch / c.label;
        std::filesystem::create_directory(directory);
        const auto file = directory / "analytics.jsonl";
        c.make(file);
        Time clock;
        RecordedLog log;
        FileAnalytics analytics(directory, clock, log.Get());
        analytics.CustomEvent("Lost", {});
        analytics.CustomEvent("Lost too", {});
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find("'" + file.string() + "' is " + c.kind),
                  std::string::npos)
            << log.Lines()[0].text;
        // The object must still be alone in its directory and still not be a regular file, so it
        // was neither replaced nor given a substitute beside it.
        EXPECT_EQ(testsupport::EntryNames(directory), std::vector<std::string>{"analytics.jsonl"});
        EXPECT_FALSE(std::filesystem::is_regular_file(file));
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "gone"));
}

TEST(FileAnalytics, AFullDiskIsReportedOnceAndEarlierLinesStayWhole) {
    ScratchDirectory scratch;
    Time clock;
    RecordedLog log;
    FileAnalytics analytics(scratch.Path(), clock, log.Get());
    analytics.CustomEvent("Kept", {});
    const std::string before = ReadText(analytics.FilePath());
    // Ten more bytes fit, fewer than an event line needs. The first event is therefore cut after
    // 10 bytes, and the second finds no room at all.
    testsupport::WithFileSizeLimit(before.size() + 10, [&] {
        analytics.CustomEvent("Cut short by the full disk", {{"Stage", 1}});
        analytics.CustomEvent("Dropped", {});
    });
    ASSERT_EQ(log.Lines().size(), 1u);
    // A file size limit fails with EFBIG, whose message this is; a disk that is really full would
    // give another text.
    EXPECT_NE(log.Lines()[0].text.find("File too large"), std::string::npos) << log.Lines()[0].text;
    const std::string after = ReadText(analytics.FilePath());
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(after.size(), before.size() + 10);  // the short write, up to the limit

    // The next run ends the cut line before it adds its own.
    FileAnalytics next(scratch.Path(), clock, log.Get());
    next.CustomEvent("Next run", {});
    const auto lines = LinesOf(ReadText(analytics.FilePath()));
    // The three lines are "Kept", the 10-byte stub and "Next run". Without the added newline the
    // last two would be one unparsable line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "Next run");
}

}  // namespace
}  // namespace engine
