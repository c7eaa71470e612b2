/*
 * Checks how the data directory is chosen, examined and created, and the helpers that open, read,
 * replace and rename files with care. The choice is tested first with values passed in, then
 * against the real environment, which the fixture saves and restores. Failures are returned as
 * text, with an empty text where there is no problem, so the tests look for the part of the reason
 * that names the culprit. The other tests work on real files, links, FIFOs and devices in scratch
 * directories, and many look afterwards at what is left on disk, since a refusal must not change
 * what was there.
 */
#include "engine/services/DataDirectory.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/services/ServiceTestSupport.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testsupport::ReadText;
using testsupport::ScratchDirectory;
using testsupport::WithoutWriteAccess;
using testsupport::WriteText;

// Saves XDG_DATA_HOME and HOME and puts them back after each test.
class DataDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        savedXdg_ = Read("XDG_DATA_HOME");
        savedHome_ = Read("HOME");
    }
    // The environment belongs to the whole process, so a changed HOME would leak into later tests.
    // GoogleTest runs this even after a failed ASSERT in the test body.
    void TearDown() override {
        Put("XDG_DATA_HOME", savedXdg_);
        Put("HOME", savedHome_);
    }

    static std::optional<std::string> Read(const char* name) {
        const char* value = std::getenv(name);
        // Null means the variable is unset, which is kept apart from set but empty. The value is
        // copied because a later setenv or unsetenv may invalidate the pointer.
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    // An empty optional removes the variable instead of setting it to "", so the state found by
    // Read comes back exactly.
    static void Put(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

private:
    std::optional<std::string> savedXdg_;
    std::optional<std::string> savedHome_;
};

// The values are passed as arguments, so this test needs neither the fixture nor the real
// environment. The game's name goes directly under the XDG directory, but under .local/share in a
// home directory.
TEST(ChooseDataDirectory, FollowsXdgThenHomeThenThePasswordDatabaseAndNeverTheWorkingDirectory) {
    struct Case {
        const char* label;
        const char* xdg;
        const char* home;
        const char* passwords;
        const char* expected;  // null: none
    };
    // An empty or relative XDG value falls through to the home: "rel/xdg" with home "/home/p"
    // gives "/home/p/.local/share/seafinds". Used as it stands, it would depend on the working
    // directory. An empty home likewise falls through to the password database.
    const Case cases[] = {
        {"xdg absolute", "/data/xdg", "/home/p", "/pw", "/data/xdg/seafinds"},
        {"xdg relative is ignored", "rel/xdg", "/home/p", "/pw", "/home/p/.local/share/seafinds"},
        {"xdg empty is ignored", "", "/home/p", "/pw", "/home/p/.local/share/seafinds"},
        {"xdg unset", nullptr, "/home/p", nullptr, "/home/p/.local/share/seafinds"},
        {"xdg absolute without home", "/x", nullptr, nullptr, "/x/seafinds"},
        {"home unset", nullptr, nullptr, "/pw/p", "/pw/p/.local/share/seafinds"},
        {"home empty", nullptr, "", "/pw/p", "/pw/p/.local/share/seafinds"},
        {"only a relative xdg", "rel", nullptr, "/pw/p", "/pw/p/.local/share/seafinds"},
        {"nothing at all", nullptr, nullptr, nullptr, nullptr},
        {"empty everything", "", "", "", nullptr},
        {"only a relative xdg and no home", "rel", "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const DataDirectoryChoice choice =
            ChooseDataDirectory("seafinds", c.xdg, c.home, c.passwords);
        if (c.expected) {
            // Both sides are normalised, so a difference in spelling such as a doubled slash does
            // not count as a failure.
            EXPECT_EQ(choice.path.lexically_normal(), fs::path(c.expected).lexically_normal());
            EXPECT_EQ(choice.problem, "");
        } else {
            // With no home at all the path stays empty and the problem says why. Joined with a
            // file name, an empty path would become a relative one, so a caller has to look at it
            // first.
            EXPECT_TRUE(choice.path.empty()) << choice.path;
            EXPECT_THAT(choice.problem, HasSubstr("no home directory"));
        }
    }
    EXPECT_EQ(ChooseDataDirectory("other-game", "/data", nullptr, nullptr).path,
              fs::path("/data/other-game"));
}

TEST_F(DataDirectory, WithoutHomeTheHomeComesFromThePasswordDatabase) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr) << "this machine's user has no password entry";
    const fs::path expected = fs::path(entry->pw_dir) / ".local" / "share" / "seafinds";
    // XDG_DATA_HOME has to go first, because it would win over any home and the loop below would
    // test nothing.
    Put("XDG_DATA_HOME", std::nullopt);
    // HOME unset and HOME empty must lead to the same answer.
    for (const std::optional<std::string>& home :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        Put("HOME", home);
        EXPECT_EQ(DefaultDataDirectory("seafinds").path, expected);
        std::string problem;
        EXPECT_EQ(HomeDirectory(problem), fs::path(entry->pw_dir));
    }
    // Now the order is climbed again: a set HOME beats the password database, and below an
    // absolute XDG_DATA_HOME beats HOME.
    Put("HOME", std::string("/home/elsewhere"));
    EXPECT_EQ(DefaultDataDirectory("seafinds").path,
              fs::path("/home/elsewhere/.local/share/seafinds"));
    Put("XDG_DATA_HOME", std::string("/data"));
    EXPECT_EQ(DefaultDataDirectory("seafinds").path, fs::path("/data/seafinds"));
}

TEST(ExpandHome, ALeadingTildeIsTheHomeDirectory) {
    const fs::path home = "/home/p";
    struct Case {
        const char* given;
        const char* expected;
    };
    // Only "~" alone or before a slash is expanded, and only at the start. "~/" must lose its
    // trailing slash, since the paths "/home/p/" and "/home/p" compare as different.
    const Case cases[] = {
        {"~", "/home/p"},
        {"~/", "/home/p"},
        {"~/saves", "/home/p/saves"},
        {"~/a/b", "/home/p/a/b"},
        {"~other/saves", "~other/saves"},  // other users' homes are not looked up
        {"saves/~/x", "saves/~/x"},
        {"/abs/~", "/abs/~"},
        {"~~", "~~"},
        {"rel", "rel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandHome(c.given, home), fs::path(c.expected)) << c.given;
    }
    // With no home known, a tilde path has no answer; expanding it anyway would give "/saves" at
    // the root. A path without a tilde needs no home and passes through.
    EXPECT_EQ(ExpandHome("~/saves", ""), std::nullopt);
    EXPECT_EQ(ExpandHome("plain", ""), fs::path("plain"));
}

TEST(DataDirectoryProblem, UsableDirectoriesHaveNone) {
    ScratchDirectory scratch;
    fs::create_directories(scratch / "exists");
    fs::create_symlink(scratch / "exists", scratch / "link-to-dir");
    // Missing levels are no problem while the nearest existing parent can be used, even two of
    // them as in "new/deeper". The last path goes through a missing "new" and back up.
    for (const fs::path& usable : {scratch / "exists", scratch / "link-to-dir", scratch / "new",
                                   scratch / "new" / "deeper", scratch / "exists" / "new" / ".."}) {
        EXPECT_EQ(DataDirectoryProblem(usable), "") << usable;
    }
    // Nothing was created by looking.
    EXPECT_FALSE(fs::exists(scratch / "new"));
}

TEST(DataDirectoryProblem, SaysWhyADirectoryCannotBeUsed) {
    ScratchDirectory scratch;
    WriteText(scratch / "file", "x");
    fs::create_symlink(scratch / "gone", scratch / "dangling");
    ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0644), 0);
    // A single name of 300 characters, over the limit of 255 for one path component.
    const std::string longName(300, 'n');
    // Grows by 11 characters a turn to at least 4200, past the 4096 that Linux allows for a path.
    // Each component stays short, so only the total length is at fault.
    std::string longPath = scratch.Path().string();
    while (longPath.size() < 4200) longPath += "/abcdefghij";

    struct Case {
        fs::path directory;
        std::string fragment;  // the reason names this
    };
    // For a path below a file, the reason must name the file that is in the way as well as the
    // directory that was wanted, even when it lies two levels up. A dangling link is a problem of
    // its own and does not count as a missing directory.
    const Case cases[] = {
        {scratch / "file", "'" + (scratch / "file").string() + "' is a file, not a directory"},
        {"/dev/null", "'/dev/null' is a device, not a directory"},
        {scratch / "fifo", "is a FIFO, not a directory"},
        {scratch / "file" / "seafinds",
         "'" + (scratch / "file").string() + "' is a file, not a directory, so '" +
             (scratch / "file" / "seafinds").string() + "' cannot be made"},
        {scratch / "file" / "a" / "b", "is a file, not a directory, so"},
        {scratch / "dangling", "is a link to nothing"},
        {scratch / longName, "is too long (300 characters; at most 255)"},
        {longPath, "is too long"},
        {"", "empty name"},
    };
    for (const Case& c : cases) {
        // The path in the failure output is cut to 200 characters because one case is over 4000
        // long.
        EXPECT_THAT(DataDirectoryProblem(c.directory), HasSubstr(c.fragment))
            << c.directory.string().substr(0, 200);
    }
    EXPECT_EQ(ReadText(scratch / "file"), "x");
}

TEST(DataDirectoryProblem, ADirectoryThatCannotBeWrittenIsNamed) {
    ScratchDirectory scratch;
    fs::create_directories(scratch / "locked");
    const fs::path locked = scratch / "locked";
    // The checks run inside the callback because write access is withheld only there. For the
    // missing child, the reason also names the parent that refuses.
    WithoutWriteAccess(locked, [&] {
        EXPECT_THAT(DataDirectoryProblem(locked),
                    HasSubstr("cannot write in '" + locked.string() + "' (Permission denied)"));
        EXPECT_THAT(DataDirectoryProblem(locked / "seafinds"),
                    HasSubstr("cannot make '" + (locked / "seafinds").string() +
                              "': cannot write in '" + locked.string() + "'"));
    });
}

TEST(CreateDataDirectory, MakesTheMissingParentsOrSaysWhyNot) {
    ScratchDirectory scratch;
    EXPECT_EQ(CreateDataDirectory(scratch / "a" / "b" / "c"), "");
    EXPECT_TRUE(fs::is_directory(scratch / "a" / "b" / "c"));
    // An existing directory counts as success, so the call can be repeated.
    EXPECT_EQ(CreateDataDirectory(scratch / "a"), "");  // already there

    WriteText(scratch / "file", "x");
    // The file is in the way first as a parent and then as the wanted directory itself. Both must
    // fail without touching its contents.
    EXPECT_THAT(CreateDataDirectory(scratch / "file" / "seafinds"), HasSubstr("is a file"));
    EXPECT_THAT(CreateDataDirectory(scratch / "file"), HasSubstr("not a directory"));
    EXPECT_EQ(ReadText(scratch / "file"), "x");
}

TEST(OpenRegularFile, OpensOnlyRegularFiles) {
    ScratchDirectory scratch;
    WriteText(scratch / "plain", "text");
    // Links are followed before the kind is judged: one to a plain file opens, while those to a
    // FIFO, a device or nothing are refused.
    fs::create_symlink(scratch / "plain", scratch / "link-to-plain");
    ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0644), 0);
    fs::create_symlink(scratch / "fifo", scratch / "link-to-fifo");
    fs::create_symlink("/dev/zero", scratch / "link-to-zero");
    fs::create_symlink(scratch / "nothing", scratch / "dangling");
    fs::create_directories(scratch / "dir");

    for (const char* name : {"plain", "link-to-plain"}) {
        OpenedFile opened = OpenRegularFile(scratch / name, O_RDONLY);
        ASSERT_TRUE(opened.file) << name << ": " << opened.problem;
        char buffer[8] = {};
        // Eight bytes are asked for and four come back, the whole of "text", so the descriptor is
        // readable and stands at the start.
        EXPECT_EQ(::read(opened.file.Get(), buffer, sizeof buffer), 4) << name;
        EXPECT_EQ(opened.problem, "");
    }

    // None of these is opened at all: a FIFO with no writer would block a plain open, and
    // /dev/zero never ends.
    struct Case {
        const char* name;
        const char* kind;
    };
    const Case unusable[] = {{"fifo", "is a FIFO, not a regular file"},
                             {"link-to-fifo", "is a FIFO, not a regular file"},
                             {"link-to-zero", "is a device, not a regular file"},
                             {"dangling", "is a link to nothing"},
                             {"dir", "is a directory, not a regular file"}};
    for (const Case& c : unusable) {
        // The second set of flags has O_CREAT, with which a plain open of "dangling" would create
        // the link's target. The list of entries after the loop shows that "nothing" did not
        // appear.
        for (const int flags : {O_RDONLY, O_RDWR | O_APPEND | O_CREAT}) {
            const OpenedFile opened = OpenRegularFile(scratch / c.name, flags);
            EXPECT_FALSE(opened.file) << c.name;
            // Missing is reserved for a path with nothing there. Something unusable sets a problem
            // instead, so a caller can tell the two apart.
            EXPECT_FALSE(opened.missing) << c.name;
            EXPECT_THAT(opened.problem,
                        HasSubstr("'" + (scratch / c.name).string() + "' " + c.kind));
        }
    }
    EXPECT_EQ(testsupport::EntryNames(scratch.Path()),
              (std::vector<std::string>{"dangling", "dir", "fifo", "link-to-fifo", "link-to-plain",
                                        "link-to-zero", "plain"}));

    // An absent file is not a problem: the flag is set and the text stays empty. A path that runs
    // through a regular file, as in "plain/settings.json", counts as missing too.
    const OpenedFile missing = OpenRegularFile(scratch / "missing", O_RDONLY);
    EXPECT_FALSE(missing.file);
    EXPECT_TRUE(missing.missing);
    EXPECT_EQ(missing.problem, "");
    const OpenedFile underAFile = OpenRegularFile(scratch / "plain" / "settings.json", O_RDONLY);
    EXPECT_TRUE(underAFile.missing);

    // The last argument is the mode of the new file, which matters only when O_CREAT makes one.
    const OpenedFile created = OpenRegularFile(scratch / "created", O_WRONLY | O_CREAT, 0600);
    ASSERT_TRUE(created.file) << created.problem;
    EXPECT_TRUE(fs::is_regular_file(scratch / "created"));
}

TEST(FileKind, NamesWhatIsThere) {
    ScratchDirectory scratch;
    WriteText(scratch / "plain", "");
    fs::create_symlink(scratch / "nothing", scratch / "dangling");
    EXPECT_EQ(FileKind(scratch / "plain"), "a file");
    EXPECT_EQ(FileKind(scratch.Path()), "a directory");
    EXPECT_EQ(FileKind("/dev/null"), "a device");
    EXPECT_EQ(FileKind(scratch / "dangling"), "a link to nothing");
    // An empty answer means that nothing is there, not even a link.
    EXPECT_EQ(FileKind(scratch / "missing"), "");
}

TEST(ReadSmallFile, ReadsRegularFilesWithinTheLimitAndSaysWhatElseItFound) {
    ScratchDirectory dir;
    WriteText(dir / "ok.json", "{}\n");
    // One byte over the limit of 64 used below. Such a file reports its size but hands over no
    // text, so a caller cannot take part of it for the whole.
    WriteText(dir / "big.json", std::string(65, 'x'));
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);

    const SmallFile ok = ReadSmallFile(dir / "ok.json", 64);
    EXPECT_EQ(ok.outcome, SmallFile::Outcome::Read);
    EXPECT_EQ(ok.text, "{}\n");
    EXPECT_EQ(ok.bytes, 3);

    const SmallFile big = ReadSmallFile(dir / "big.json", 64);
    EXPECT_EQ(big.outcome, SmallFile::Outcome::TooBig);
    EXPECT_EQ(big.bytes, 65);
    EXPECT_TRUE(big.text.empty());

    EXPECT_EQ(ReadSmallFile(dir / "none.json", 64).outcome, SmallFile::Outcome::Missing);

    // A FIFO is never opened, so the read cannot hang.
    const SmallFile pipe = ReadSmallFile(dir / "pipe", 64);
    // Unusable, unlike Missing, comes with a reason.
    EXPECT_EQ(pipe.outcome, SmallFile::Outcome::Unusable);
    EXPECT_THAT(pipe.problem, HasSubstr("a FIFO"));
}

TEST(ReplaceFileAtomically, LeavesTheNewVersionOrTheOldOneAndNoTemporaryFile) {
    ScratchDirectory dir;
    const fs::path file = dir / "options.json";
    WriteText(file, "old");
    std::string failure;
    ASSERT_TRUE(ReplaceFileAtomically(file, "new", failure)) << failure;
    EXPECT_EQ(ReadText(file), "new");
    // The temporary file is the target's name plus ".tmp" in the same directory. A rename is
    // atomic only within one file system, so it has to lie there.
    EXPECT_FALSE(fs::exists(dir / "options.json.tmp"));

    // A leftover temporary file of an interrupted save, even a read-only one, is replaced.
    WriteText(dir / "options.json.tmp", "half");
    ::chmod((dir / "options.json.tmp").c_str(), 0444);
    // An ordinary user could not open the 0444 leftover for writing, so success means that it was
    // replaced and not reused.
    ASSERT_TRUE(ReplaceFileAtomically(file, "newer", failure)) << failure;
    EXPECT_EQ(ReadText(file), "newer");
    EXPECT_FALSE(fs::exists(dir / "options.json.tmp"));

    // A directory in the way of the rename: the old file stays, the temporary one goes.
    const fs::path blocked = dir / "blocked";
    fs::create_directories(blocked / "inside");
    // A regular file cannot be renamed over a directory, so the failure comes only after the
    // temporary file is written. That is why the reason says "renaming" and why the clean-up is
    // checked as well.
    EXPECT_FALSE(ReplaceFileAtomically(blocked, "text", failure));
    EXPECT_THAT(failure, HasSubstr("renaming"));
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_FALSE(fs::exists(dir / "blocked.tmp"));
}

TEST(AsideName, CountsUpWhileANameIsTaken) {
    ScratchDirectory dir;
    const fs::path file = dir / "options.json";
    const fs::path first = AsideName(file);
    EXPECT_THAT(first.filename().string(), ::testing::StartsWith("options.json.corrupt-"));
    // The first name has to exist on disk before it counts as taken; the next call then adds "-2".
    WriteText(first, "x");
    const fs::path second = AsideName(file);
    EXPECT_NE(second, first);
    EXPECT_THAT(second.string(), ::testing::EndsWith("-2"));
}

}  // namespace
}  // namespace engine
