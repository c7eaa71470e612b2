/*
 * Checks the in-memory settings store briefly and the file-backed one at length, against real
 * files in a scratch directory. The usual path is to plant a settings.json, construct a store on
 * it, then compare three views: the values the store returns, the files left in the directory, and
 * the lines in the recorded log. Damaged content is expected to be copied aside with a warning
 * while saving goes on; a location that cannot be used is expected to give one error and leave the
 * values in memory. Construction itself already loads, repairs and reports, so many checks come
 * before the first SetInt.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/ServiceTestSupport.h"
#include "engine/services/SettingsStore.h"

namespace engine {
namespace {

using testsupport::EntryNames;
using testsupport::ReadText;
using testsupport::RecordedLog;
using testsupport::ScratchDirectory;
using testsupport::WriteText;

// The file on disk as a map; fails the test when it is not a flat object of integers.
std::map<std::string, int> OnDisk(const std::filesystem::path& file) {
    // ReadText returns an empty string for a missing file, and parse throws on that as it does on
    // malformed text, so a file that was never written also ends the test as a failure.
    const nlohmann::json document = nlohmann::json::parse(ReadText(file));
    EXPECT_TRUE(document.is_object());
    return document.get<std::map<std::string, int>>();
}

std::vector<std::string> CorruptCopies(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const std::string& name : EntryNames(directory)) {
        // The trailing dash in the prefix matters: it leaves out settings.json itself and
        // settings.json.tmp. The result keeps the sorted order of EntryNames.
        if (name.starts_with("settings.json.corrupt-")) names.push_back(name);
    }
    return names;
}

// settings.json.corrupt-YYYYMMDDTHHMMSSZ, optionally followed by -<counter>.
bool IsAsideName(std::string_view name) {
    constexpr std::string_view kPrefix = "settings.json.corrupt-";
    // A 'd' in the pattern stands for a digit, while 'T' and 'Z' must match literally. So
    // 20240131T235959Z passes, and the same text without the Z is too short.
    constexpr std::string_view kStamp = "ddddddddTddddddZ";  // d: any digit
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!name.starts_with(kPrefix)) return false;
    name.remove_prefix(kPrefix.size());
    // The loop below indexes name up to the length of the stamp, so shorter names have to be
    // turned away first.
    if (name.size() < kStamp.size()) return false;
    for (std::size_t i = 0; i < kStamp.size(); ++i) {
        if (kStamp[i] == 'd' ? !isDigit(name[i]) : name[i] != kStamp[i]) return false;
    }
    name.remove_prefix(kStamp.size());
    if (name.empty()) return true;
    // The size check rejects a lone dash, for which all_of would be true over an empty range. "-2"
    // and "-12" pass, "-" and "-1a" do not.
    return name.size() >= 2 && name[0] == '-' && std::all_of(name.begin() + 1, name.end(), isDigit);
}

TEST(MemorySettingsStore, AbsentKeysReadZeroAndWritesAreCounted) {
    MemorySettingsStore store;
    EXPECT_EQ(store.GetInt("Money"), 0);
    // Comes after a GetInt on the same key, so it also shows that reading an absent key does not
    // create it.
    EXPECT_FALSE(store.HasKey("Money"));
    store.SetInt("Money", 125);
    store.SetInt("Money", 125);
    store.SetInt("Stage", 0);
    EXPECT_EQ(store.GetInt("Money"), 125);
    EXPECT_TRUE(store.HasKey("Stage"));
    EXPECT_EQ(store.GetInt("Stage"), 0);
    // Counts calls, not changes: the repeated 125 and the zero for Stage are counted too.
    EXPECT_EQ(store.WriteCount(), 3);
}

TEST(FileSettingsStore, ValuesSurviveIntoTheNextInstance) {
    ScratchDirectory scratch;
    const auto directory = scratch / "nested" / "data";  // created on demand
    RecordedLog log;
    {
        FileSettingsStore store(directory, log.Get());
        EXPECT_TRUE(store.Persistent());
        EXPECT_EQ(store.GetInt("Money"), 0);
        store.SetInt("Money", 125);
        store.SetInt("Stage", 3);
        store.SetInt("Money", 130);
        store.SetInt("Lowest", INT_MIN);
        store.SetInt("Highest", INT_MAX);
        store.SetInt("Zero", 0);
        EXPECT_EQ(store.FilePath(), directory / "settings.json");
    }
    // The first store is destroyed at the end of the block above, so whatever this one knows must
    // have come from the file.
    FileSettingsStore again(directory, log.Get());
    EXPECT_TRUE(again.Persistent());
    EXPECT_EQ(again.GetInt("Money"), 130);
    EXPECT_EQ(again.GetInt("Stage"), 3);
    EXPECT_EQ(again.GetInt("Lowest"), INT_MIN);
    EXPECT_EQ(again.GetInt("Highest"), INT_MAX);
    // GetInt gives 0 both for a stored zero and for an absent key; only HasKey tells Zero from
    // Gems.
    EXPECT_TRUE(again.HasKey("Zero"));
    EXPECT_FALSE(again.HasKey("Gems"));
    EXPECT_EQ(again.GetInt("Gems"), 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FileSettingsStore, ReadsAHandWrittenFile) {
    ScratchDirectory scratch;
    WriteText(scratch / "settings.json",
              "\n  {\"Money\": 125, \"Stage\": 3, \"Debt\": -7, \"Max\": 2147483647}\n");
    RecordedLog log;
    FileSettingsStore store(scratch.Path(), log.Get());
    EXPECT_EQ(store.GetInt("Money"), 125);
    EXPECT_EQ(store.GetInt("Stage"), 3);
    EXPECT_EQ(store.GetInt("Debt"), -7);
    EXPECT_EQ(store.GetInt("Max"), INT_MAX);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FileSettingsStore, FileOnDiskIsWholeAfterEveryWrite) {
    ScratchDirectory scratch;
    RecordedLog log;
    FileSettingsStore store(scratch.Path(), log.Get());
    std::map<std::string, int> expected;
    for (int i = 0; i < 40; ++i) {
        // Seven names over forty writes mix adding with replacing: write 7 goes to Key0 again, so
        // the file must show the new value and still hold the other six keys.
        const std::string key = "Key" + std::to_string(i % 7);
        // Runs from -20000000 to 19000117 and changes sign at i = 20, where it is 60. The text
        // therefore also gets shorter at times, and leftovers of a longer earlier version would
        // break the parse.
        const int value = i * 1000003 - 20000000;
        store.SetInt(key, value);
        expected[key] = value;
        ASSERT_EQ(OnDisk(store.FilePath()), expected) << "after write " << i;
        // Rules out a temporary file left beside the real one after a completed save.
        ASSERT_EQ(EntryNames(scratch.Path()), std::vector<std::string>{"settings.json"});
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FileSettingsStore, UnusableFileIsMovedAsideAndPlayStartsEmpty) {
    struct Case {
        const char* label;
        std::string contents;
        std::string fault;  // a fragment the warning must contain
    };
    // The oversized case is valid JSON, so only its length can get it refused: 11 characters
    // before the padding, 1048576 spaces and a closing brace make the 1048588 bytes named in the
    // warning.
    const Case cases[] = {
        {"truncated", "{\"Money\": 12", "not valid JSON"},
        {"garbage", "Money=12", "not valid JSON"},
        {"empty", "", "empty"},
        {"blank", " \n\t", "empty"},
        {"trailing text", "{\"Money\": 1} x", "not valid JSON"},
        {"array", "[1, 2]", "array"},
        {"null", "null", "null"},
        {"string at the top", "\"Money\"", "string"},
        {"over 1 MiB", "{\"Money\": 1" + std::string(1 << 20, ' ') + "}",
         "1048588 bytes, more than the 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDirectory scratch;
        const auto file = scratch / "settings.json";
        WriteText(file, c.contents);
        RecordedLog log;
        FileSettingsStore store(scratch.Path(), log.Get());

        // Moving the bad file away frees its name, so saving stays possible and this is not
        // treated as a failure of the store.
        EXPECT_TRUE(store.Persistent());
        EXPECT_FALSE(store.HasKey("Money"));
        EXPECT_EQ(store.GetInt("Money"), 0);
        // An empty replacement is not written at once; settings.json comes back only with the
        // SetInt further down.
        EXPECT_FALSE(std::filesystem::exists(file));
        const auto copies = CorruptCopies(scratch.Path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(IsAsideName(copies[0])) << copies[0];
        EXPECT_EQ(ReadText(scratch / copies[0]), c.contents);  // kept byte for byte

        ASSERT_EQ(log.Lines().size(), 1u);
        const auto& line = log.Lines()[0];
        EXPECT_EQ(line.level, LogLevel::Warning);
        EXPECT_NE(line.text.find(file.string()), std::string::npos) << line.text;
        // The warning has to name both the original path and the copy, so that a player can find
        // the old contents.
        EXPECT_NE(line.text.find((scratch / copies[0]).string()), std::string::npos) << line.text;
        EXPECT_NE(line.text.find(c.fault), std::string::npos) << line.text;

        store.SetInt("Money", 5);
        EXPECT_EQ(OnDisk(file), (std::map<std::string, int>{{"Money", 5}}));
        // Saving again must leave the copy alone, so it is compared a second time after the write.
        EXPECT_EQ(ReadText(scratch / copies[0]), c.contents);
    }
}

TEST(FileSettingsStore, RepeatedCorruptionNeverOverwritesAnEarlierCopy) {
    ScratchDirectory scratch;
    RecordedLog log;
    const std::vector<std::string> contents = {"bad one", "bad two", "bad three"};
    for (const std::string& text : contents) {
        WriteText(scratch / "settings.json", text);
        // The store is made only for what its constructor does. The three rounds usually fall
        // within the same second and so get the same time stamp, which is when the counter at the
        // end of the name is needed.
        FileSettingsStore store(scratch.Path(), log.Get());
    }
    std::vector<std::string> kept;
    for (const std::string& name : CorruptCopies(scratch.Path())) {
        kept.push_back(ReadText(scratch / name));
    }
    // Copies are listed by name and not by content, so both sides are sorted: "bad three" comes
    // before "bad two" although it was written later.
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected = contents;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(log.Lines().size(), contents.size());
}

TEST(FileSettingsStore, StaleTempFileFromACrashIsIgnoredAndReplaced) {
    ScratchDirectory scratch;
    WriteText(scratch / "settings.json", "{\"Money\": 5}");
    WriteText(scratch / "settings.json.tmp", "{\"Money\": 99, \"Sta");
    // With read permission only, opening this file for writing is refused to an ordinary user. The
    // save below can succeed only if the store gets the leftover out of the way instead of writing
    // into it.
    std::filesystem::permissions(scratch / "settings.json.tmp", std::filesystem::perms::owner_read);
    RecordedLog log;
    FileSettingsStore store(scratch.Path(), log.Get());
    EXPECT_EQ(store.GetInt("Money"), 5);
    EXPECT_FALSE(store.HasKey("Sta"));

    store.SetInt("Stage", 2);
    EXPECT_TRUE(store.Persistent());
    // Money is still 5 and not the 99 of the leftover, so the temporary file was not merged in
    // during the save either.
    EXPECT_EQ(OnDisk(scratch / "settings.json"),
              (std::map<std::string, int>{{"Money", 5}, {"Stage", 2}}));
    EXPECT_EQ(EntryNames(scratch.Path()), std::vector<std::string>{"settings.json"});
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FileSettingsStore, OneBadValueIsDroppedAndEveryGoodKeyKept) {
    struct Case {
        const char* label;
        std::string contents;
        std::map<std::string, int> kept;
        std::vector<std::string> faults;  // one warning each, naming the key and its value
    };
    // The limits are tested one step outside int: 2147483648 and -2147483649. 18446744073709551616
    // is 2^64, too large for the 64-bit integers of the JSON library, which keeps it as a double;
    // that is why the warning shows it as 1.8446744073709552e+19. Nested values appear in compact
    // form, without the space after the colon.
    const Case cases[] = {
        {"fraction", "{\"Money\": 1.5, \"Stage\": 3}", {{"Stage", 3}}, {"\"Money\" holds 1.5"}},
        {"string",
         "{\"Stage\": \"three\", \"Money\": 40}",
         {{"Money", 40}},
         {"\"Stage\" holds \"three\""}},
        {"too large",
         "{\"Money\": 2147483648, \"Level\": 2}",
         {{"Level", 2}},
         {"\"Money\" holds 2147483648"}},
        {"too small",
         "{\"Money\": -2147483649, \"Level\": -2}",
         {{"Level", -2}},
         {"\"Money\" holds -2147483649"}},
        {"huge",
         "{\"Money\": 18446744073709551616, \"Level\": 1}",
         {{"Level", 1}},
         {"\"Money\" holds 1.8446744073709552e+19"}},
        {"nested",
         "{\"Money\": 1, \"Boat\": {\"Speed\": 2}}",
         {{"Money", 1}},
         {"\"Boat\" holds {\"Speed\":2}"}},
        {"boolean", "{\"Sound\": true, \"Money\": 7}", {{"Money", 7}}, {"\"Sound\" holds true"}},
        {"two bad",
         "{\"A\": null, \"Money\": 9, \"B\": [1]}",
         {{"Money", 9}},
         {"\"A\" holds null", "\"B\" holds [1]"}},
        {"nothing good", "{\"Money\": 0.5}", {}, {"\"Money\" holds 0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDirectory scratch;
        const auto file = scratch / "settings.json";
        WriteText(file, c.contents);
        RecordedLog log;
        FileSettingsStore store(scratch.Path(), log.Get());

        EXPECT_TRUE(store.Persistent());
        for (const auto& [key, value] : c.kept) EXPECT_EQ(store.GetInt(key), value) << key;
        // No SetInt has been called yet, so the constructor did the rewriting. For the "nothing
        // good" case the file must then hold an empty object.
        EXPECT_EQ(OnDisk(file), c.kept);  // rewritten without the bad keys
        const auto copies = CorruptCopies(scratch.Path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(IsAsideName(copies[0])) << copies[0];
        EXPECT_EQ(ReadText(scratch / copies[0]), c.contents);  // nothing is lost

        ASSERT_EQ(log.Lines().size(), c.faults.size());
        // Warnings are matched by position, so for "two bad" the line about A must come before the
        // one about B. There is still a single copy, and both lines name it.
        for (std::size_t i = 0; i < c.faults.size(); ++i) {
            const auto& line = log.Lines()[i];
            EXPECT_EQ(line.level, LogLevel::Warning);
            EXPECT_NE(line.text.find(c.faults[i]), std::string::npos) << line.text;
            EXPECT_NE(line.text.find(file.string()), std::string::npos) << line.text;
            EXPECT_NE(line.text.find((scratch / copies[0]).string()), std::string::npos)
                << line.text;
        }

        // The next run reads the cleaned file without a word.
        RecordedLog nextLog;
        // Has its own log, because the first one already holds the warnings from the repair.
        FileSettingsStore next(scratch.Path(), nextLog.Get());
        for (const auto& [key, value] : c.kept) EXPECT_EQ(next.GetInt(key), value) << key;
        EXPECT_TRUE(nextLog.Lines().empty());
    }
}

TEST(FileSettingsStore, AFileOfExactlyOneMebibyteIsRead) {
    ScratchDirectory scratch;
    std::string text = "{\"Money\": 77}";
    // Pads the 13 characters with spaces to 1048576 bytes. The limit is inclusive: this size is
    // read, while the 1048588 bytes in the earlier test are refused.
    text.resize(1 << 20, ' ');
    WriteText(scratch / "settings.json", text);
    RecordedLog log;
    FileSettingsStore store(scratch.Path(), log.Get());
    EXPECT_EQ(store.GetInt("Money"), 77);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FileSettingsStore, AFileThatIsNotRegularIsNeverReadAndValuesStayInMemory) {
    ScratchDirectory scratch;
    for (const auto& c : testsupport::NotRegularFiles(scratch.Path())) {
        SCOPED_TRACE(c.label);
        // Each kind gets a directory of its own, named after its label. The FIFO that the links
        // point to lies in the scratch root, so it does not show up in the listing checked at the
        // end.
        const auto directory = scratch / c.label;
        std::filesystem::create_directory(directory);
        const auto file = directory / "settings.json";
        c.make(file);
        RecordedLog log;
        std::vector<std::string> reasons;
        // The callback receives the reason while the constructor is still running, so reasons has
        // to be declared before the store.
        FileSettingsStore store(directory, log.Get(), FileSettingsStore::Saving::On,
                                [&](const std::string& reason) { reasons.push_back(reason); });

        EXPECT_FALSE(store.Persistent());
        ASSERT_EQ(reasons.size(), 1u);
        EXPECT_NE(reasons[0].find(c.kind), std::string::npos) << reasons[0];
        EXPECT_EQ(store.Problem(), reasons[0]);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        // For links, the kind is that of the target: a link to a FIFO is reported as "a FIFO",
        // under the path of the link itself.
        EXPECT_NE(log.Lines()[0].text.find("'" + file.string() + "' is " + c.kind),
                  std::string::npos)
            << log.Lines()[0].text;

        store.SetInt("Money", 3);
        EXPECT_EQ(store.GetInt("Money"), 3);
        // The later SetInt must not raise the same problem again, either through the callback or
        // in the log.
        EXPECT_EQ(reasons.size(), 1u);
        EXPECT_EQ(log.Lines().size(), 1u);
        // Left exactly where it was, and nothing was written beside it.
        EXPECT_EQ(EntryNames(directory), std::vector<std::string>{"settings.json"});
        EXPECT_FALSE(std::filesystem::is_regular_file(file));
    }
}

TEST(FileSettingsStore, NothingIsCreatedBeforeTheFirstChange) {
    ScratchDirectory scratch;
    const auto directory = scratch / "not" / "yet";
    RecordedLog log;
    FileSettingsStore store(directory, log.Get());
    EXPECT_TRUE(store.Persistent());
    EXPECT_EQ(store.GetInt("Money"), 0);
    // Looks at the outermost missing directory, so a partly created path would be noticed as well.
    EXPECT_FALSE(std::filesystem::exists(scratch / "not"));

    // Zero is also what an absent key reads as, yet setting it counts as a change and must create
    // the directories and the file.
    store.SetInt("Money", 0);
    EXPECT_EQ(OnDisk(directory / "settings.json"), (std::map<std::string, int>{{"Money", 0}}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FileSettingsStore, WithSavingOffTheFileIsReadAndNothingIsTouched) {
    ScratchDirectory scratch;
    const auto file = scratch / "settings.json";
    const std::string contents = "{\"Money\": 5, \"Stage\": 1.5}";
    WriteText(file, contents);
    RecordedLog log;
    FileSettingsStore store(scratch.Path(), log.Get(), FileSettingsStore::Saving::Off);
    // Not persistent, yet Problem stays empty: saving that was switched off on request is not
    // reported as a fault.
    EXPECT_FALSE(store.Persistent());
    EXPECT_EQ(store.Problem(), "");
    EXPECT_EQ(store.GetInt("Money"), 5);
    EXPECT_FALSE(store.HasKey("Stage"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("\"Stage\""), std::string::npos);

    store.SetInt("Money", 6);
    EXPECT_EQ(store.GetInt("Money"), 6);
    // Memory now says 6 while the file keeps its 5 and even the bad Stage value, which with saving
    // on would have been moved aside and removed.
    EXPECT_EQ(ReadText(file), contents);
    EXPECT_EQ(EntryNames(scratch.Path()), std::vector<std::string>{"settings.json"});

    // A broken file stays where it is, and a missing directory is not made.
    WriteText(file, "{broken");
    FileSettingsStore broken(scratch.Path(), log.Get(), FileSettingsStore::Saving::Off);
    EXPECT_FALSE(broken.HasKey("Money"));
    EXPECT_EQ(ReadText(file), "{broken");
    FileSettingsStore elsewhere(scratch / "missing", log.Get(), FileSettingsStore::Saving::Off);
    elsewhere.SetInt("Money", 1);
    EXPECT_FALSE(std::filesystem::exists(scratch / "missing"));
    // Also covers the "{broken" load, which must not have left a settings.json.corrupt- copy.
    EXPECT_EQ(EntryNames(scratch.Path()), std::vector<std::string>{"settings.json"});
}

TEST(FileSettingsStore, ADirectoryThatCannotBeWrittenIsStillRead) {
    ScratchDirectory scratch;
    WriteText(scratch / "settings.json", "{\"Money\": 12}");
    // For root the body runs in a forked child, whose changes to variables never reach this
    // process. The log and the reasons therefore live inside the body, and only the file is
    // compared afterwards.
    testsupport::WithoutWriteAccess(scratch.Path(), [&] {
        RecordedLog log;
        std::vector<std::string> reasons;
        FileSettingsStore store(scratch.Path(), log.Get(), FileSettingsStore::Saving::On,
                                [&](const std::string& reason) { reasons.push_back(reason); });
        EXPECT_EQ(store.GetInt("Money"), 12);
        EXPECT_FALSE(store.Persistent());
        // Checked before any SetInt: the store finds out during construction that it cannot write,
        // instead of at the first save.
        ASSERT_EQ(reasons.size(), 1u);
        EXPECT_NE(reasons[0].find("cannot write in '" + scratch.Path().string() + "'"),
                  std::string::npos)
            << reasons[0];
        store.SetInt("Money", 13);
        EXPECT_EQ(store.GetInt("Money"), 13);
        EXPECT_EQ(log.Lines().size(), 1u);
    });
    EXPECT_EQ(ReadText(scratch / "settings.json"), "{\"Money\": 12}");
}

TEST(FileSettingsStore, AFullDiskDuringASaveKeepsTheOldFileWhole) {
    ScratchDirectory scratch;
    RecordedLog log;
    std::vector<std::string> reasons;
    // Built before the limit applies, so that the first save succeeds and leaves a good file to
    // protect.
    FileSettingsStore store(scratch.Path(), log.Get(), FileSettingsStore::Saving::On,
                            [&](const std::string& reason) { reasons.push_back(reason); });
    store.SetInt("Money", 1);
    const std::string before = ReadText(scratch / "settings.json");
    // The next version is longer than the files may grow: the write stops part way.
    testsupport::WithFileSizeLimit(before.size() + 4, [&] {
        store.SetInt("A key long enough to make the file grow past the limit", 2);
    });
    // An unchanged old file means the new text was not written over it in place, and the listing
    // that follows shows that the partial output was removed.
    EXPECT_EQ(ReadText(scratch / "settings.json"), before);
    EXPECT_EQ(EntryNames(scratch.Path()), std::vector<std::string>{"settings.json"});
    EXPECT_FALSE(store.Persistent());
    ASSERT_EQ(reasons.size(), 1u);
    // This is the system's message text for EFBIG, the error a write past the size limit gives.
    EXPECT_NE(reasons[0].find("File too large"), std::string::npos) << reasons[0];
    EXPECT_EQ(store.GetInt("A key long enough to make the file grow past the limit"), 2);
}

TEST(FileSettingsStore, DirectoryThatCannotBeMadeKeepsValuesInMemory) {
    ScratchDirectory scratch;
    WriteText(scratch / "plain-file", "not a directory");
    // One component of the path is a regular file, so creating the directory must fail. A
    // directory that is merely missing is no problem until the first save.
    const auto directory = scratch / "plain-file" / "seafinds";
    RecordedLog log;
    FileSettingsStore store(directory, log.Get());

    EXPECT_FALSE(store.Persistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(directory.string()), std::string::npos);
    // The first letter is left out so that the match does not depend on whether the message starts
    // with a capital.
    EXPECT_NE(log.Lines()[0].text.find("ot a directory"), std::string::npos) << log.Lines()[0].text;

    store.SetInt("Money", 40);
    store.SetInt("Money", 41);
    EXPECT_EQ(store.GetInt("Money"), 41);
    EXPECT_EQ(log.Lines().size(), 1u);  // reported once
    EXPECT_EQ(ReadText(scratch / "plain-file"), "not a directory");
}

TEST(FileSettingsStore, DirectoryLostDuringPlayIsReportedOnceAndValuesStay) {
    ScratchDirectory scratch;
    const auto directory = scratch / "data";
    RecordedLog log;
    FileSettingsStore store(directory, log.Get());
    store.SetInt("Money", 1);
    // Confirms that the first save worked and made the directory; otherwise the failure below
    // would prove nothing about losing it during play.
    ASSERT_TRUE(store.Persistent());

    std::filesystem::remove_all(directory);
    WriteText(directory, "squatter");  // a file where the directory was
    store.SetInt("Money", 2);
    // A second change after the failed save: it must be kept in memory without adding another line
    // to the log.
    store.SetInt("Stage", 3);

    EXPECT_FALSE(store.Persistent());
    EXPECT_EQ(store.GetInt("Money"), 2);
    EXPECT_EQ(store.GetInt("Stage"), 3);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(directory.string()), std::string::npos);
    // The file now occupying the directory's name does not belong to the store and must not be
    // removed or overwritten to make room.
    EXPECT_EQ(ReadText(directory), "squatter");
}

}  // namespace
}  // namespace engine
