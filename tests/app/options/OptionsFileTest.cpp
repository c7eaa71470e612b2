/*
 * Checks how the options live on disk: OptionsFile reads options.json from its directory when
 * constructed and replaces it in Save. The tests work in scratch directories and compare the
 * object's own answers, the names and bytes left on disk, and the recorded log lines. Where the
 * file or its directory cannot be used, Persistent turns false and Save fails, with one error
 * logged at most.
 */
#include "app/options/OptionsFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/services/ServiceTestSupport.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::testsupport::EntryNames;
using engine::testsupport::ReadText;
using engine::testsupport::RecordedLog;
using engine::testsupport::ScratchDirectory;
using engine::testsupport::WriteText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;
using ::testing::StartsWith;

// The inode number tells a replaced file from an untouched one even when their bytes are equal. A
// failed stat gives 0, so two missing files would compare as the same.
ino_t Inode(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

GameOptions Changed() {
    GameOptions options;
    options.effectsVolume = 35;
    options.muted = true;
    options.window = WindowGeometry{10, 20, 700, 900};
    return options;
}

TEST(OptionsFile, NothingIsMadeUntilTheFirstSaveThenOnlyChangesAreWritten) {
    ScratchDirectory scratch;
    const fs::path data = scratch / "data" / "seafinds";
    RecordedLog log;
    OptionsFile file(data, log.Get());
    EXPECT_EQ(file.Loaded(), GameOptions{});
    EXPECT_FALSE(fs::exists(data));
    EXPECT_TRUE(file.Persistent());

    ASSERT_TRUE(file.Save(Changed()));
    EXPECT_THAT(EntryNames(data), ElementsAre("options.json"));  // no settings.json, no leftovers
    EXPECT_EQ(ParseOptions(ReadText(data / "options.json")).options, Changed());

    // The same options again write nothing: a save is a new file renamed over the old one.
    const ino_t before = Inode(data / "options.json");
    ASSERT_TRUE(file.Save(Changed()));
    EXPECT_EQ(Inode(data / "options.json"), before);

    GameOptions louder = Changed();
    louder.effectsVolume = 90;
    ASSERT_TRUE(file.Save(louder));
    // The new file is made while the old one still exists, so the two cannot share an inode
    // number.
    EXPECT_NE(Inode(data / "options.json"), before);

    OptionsFile again(data, log.Get());
    EXPECT_EQ(again.Loaded(), louder);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(OptionsFile, ABrokenFileIsSetAsideWithAWarningAndItsGoodValuesKept) {
    struct Case {
        const char* label;
        std::string text;
        const char* why;
        bool keepsMute;
    };
    // The oversized text is all spaces, one byte past the limit. ParseOptions would call it empty,
    // so the reason expected here shows that size is judged before content. The last row is valid
    // JSON with one refused value: `muted` is kept, but the file is still set aside.
    const Case cases[] = {
        {"not JSON", "{\"muted\": tr", "not valid JSON", false},
        {"not an object", "[true]", "the top level is a JSON array", false},
        {"too big", std::string(OptionsFile::kMaximumFileBytes + 1, ' '), "more than the 64 KiB",
         false},
        {"a bad value", R"({"muted": true, "effectsVolume": 400})", "effectsVolume holds 400",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDirectory scratch;
        WriteText(scratch / "options.json", c.text);
        WriteText(scratch / "settings.json", "{\"Money\": 5}\n");
        RecordedLog log;
        OptionsFile file(scratch.Path(), log.Get());

        EXPECT_EQ(file.Loaded().muted, c.keepsMute);
        EXPECT_EQ(file.Loaded().effectsVolume, GameOptions::kDefaultEffectsVolume);
        const std::vector<std::string> names = EntryNames(scratch.Path());
        // Two names mean that options.json itself is gone; the checks below need them in sorted
        // order.
        ASSERT_THAT(names, SizeIs(2));
        EXPECT_THAT(names[0], StartsWith("options.json.corrupt-"));
        EXPECT_EQ(names[1], "settings.json");
        EXPECT_EQ(ReadText(scratch / names[0]), c.text);  // the original bytes, set aside
        EXPECT_EQ(ReadText(scratch / "settings.json"), "{\"Money\": 5}\n");
        ASSERT_THAT(log.Lines(), SizeIs(1));
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
        EXPECT_THAT(log.Lines()[0].text, HasSubstr(c.why));
        EXPECT_THAT(log.Lines()[0].text, HasSubstr(names[0]));

        // Play goes on and the next save writes a sound file.
        EXPECT_TRUE(file.Persistent());
        // These are the very options just loaded, but no options.json is left, so the skip for
        // unchanged options must not apply.
        ASSERT_TRUE(file.Save(file.Loaded()));
        EXPECT_EQ(ParseOptions(ReadText(scratch / "options.json")).options, file.Loaded());
    }
}

TEST(OptionsFile, WhatIsNotARegularFileIsNeverOpenedAndTheOptionsStayInMemory) {
    ScratchDirectory scratch;
    for (const auto& kind : engine::testsupport::NotRegularFiles(scratch.Path())) {
        SCOPED_TRACE(kind.label);
        // A fresh directory for each kind, so the last check sees only what `make` put there.
        ScratchDirectory data;
        kind.make(data / "options.json");
        RecordedLog log;
        OptionsFile file(data.Path(), log.Get());
        EXPECT_EQ(file.Loaded(), GameOptions{});
        EXPECT_FALSE(file.Persistent());
        EXPECT_THAT(file.Problem(), HasSubstr(kind.kind));
        EXPECT_FALSE(file.Save(Changed()));
        ASSERT_THAT(log.Lines(), SizeIs(1));
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
        // Left in place, unlike a broken regular file, which is renamed.
        EXPECT_THAT(EntryNames(data.Path()), ElementsAre("options.json"));
    }
}

TEST(OptionsFile, AFailedSaveIsReportedOnceAndNothingIsLeftHalfWritten) {
    ScratchDirectory scratch;
    WriteText(scratch / "file", "not a directory");
    RecordedLog log;
    // No directory can be made below a regular file, so saving fails even for root, whom missing
    // write permission would not stop.
    OptionsFile file(scratch / "file" / "seafinds", log.Get());
    EXPECT_FALSE(file.Save(Changed()));
    EXPECT_FALSE(file.Save(GameOptions{}));
    ASSERT_THAT(log.Lines(), SizeIs(1));
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_THAT(log.Lines()[0].text, HasSubstr("not a directory"));
    EXPECT_FALSE(file.Persistent());
    EXPECT_EQ(ReadText(scratch / "file"), "not a directory");

    // No directory at all: in memory, silently.
    RecordedLog quiet;
    // An empty path means there is no directory: Save still returns false, but that is no error to
    // log.
    OptionsFile nowhere({}, quiet.Get());
    EXPECT_FALSE(nowhere.Save(Changed()));
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST(OptionsFile, KeysOfANewerVersionSurviveASave) {
    ScratchDirectory scratch;
    WriteText(scratch / "options.json", R"({"muted": true, "language": "fr"})");
    RecordedLog log;
    OptionsFile file(scratch.Path(), log.Get());
    GameOptions options = file.Loaded();
    options.muted = false;
    // Save is given only GameOptions, which does not carry `language`, so the key has to come from
    // what `file` kept when reading.
    ASSERT_TRUE(file.Save(options));
    const OptionsParse parse = ParseOptions(ReadText(scratch / "options.json"));
    EXPECT_FALSE(parse.options.muted);
    EXPECT_EQ(parse.unknown, nlohmann::json({{"language", "fr"}}));
}

}  // namespace
}  // namespace app
