// Runs the built game program itself: exit codes, what it prints, the headless loop, the
// screenshot, the data directory and the stop signals.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/TestFolder.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// With these drivers SDL draws without a visible window and plays no sound, so the windowed tests
// run on a machine that has neither a screen nor a sound card.
constexpr const char* kOffscreen = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
// SDL's X11 driver named and no X server to reach.
constexpr const char* kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11";

struct Outcome {
    int exitCode = -1;  // -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

// Wraps text in single quotes so that the shell takes it as one word and expands nothing in it. A
// single quote inside closes the quoting, is written escaped, and opens it again: it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// A file that does not exist reads as empty text. The waiting loops below count on this, since
// they ask for files the program may not have made yet.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives an empty folder by removing what an earlier use of the same name left. A test that calls
// this in a loop with one name therefore loses the files of the round before.
fs::path Scratch(const std::string& name) {
    const fs::path dir = test::ProcessFolder() / ("program-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The entries of `dir` other than the program's captured output.
std::vector<std::string> Left(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "out.txt" && name != "err.txt") names.push_back(name);
    }
    // A directory iterator gives its entries in no set order; sorting lets the tests compare whole
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the program with `arguments` under `environment` (assignments and `-u NAME` for
// env(1)), in the scratch directory `dir`, after the shell commands in `before` (if any).
Outcome RunGame(const fs::path& dir, const std::vector<std::string>& arguments,
                const std::string& environment = kOffscreen, const std::string& before = "") {
    // The text in before runs in the same shell as the program, so limits and traps set there are
    // inherited; it must bring its own closing semicolon. The environment stays unquoted so that
    // it splits into words for env. If the 300 seconds run out, the exit code is timeout's own
    // 124.
    std::string command = "cd " + Quoted(dir.string()) + " && " + before + " timeout 300 env " +
                          environment + " " + Quoted(SEAFINDS_PROGRAM);
    // Quoting also keeps the shell from expanding an argument such as ~/taken, so the program
    // itself gets to see the tilde.
    for (const auto& a : arguments) command += " " + Quoted(a);
    command += " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadAll(dir / "out.txt");
    outcome.err = ReadAll(dir / "err.txt");
    return outcome;
}

// Splits at white space and knows no quotes, so a value with a space in it cannot be passed to
// Running through its environment text.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The program started in `dir` (output in out.txt and err.txt there), to be signalled.
class Running {
public:
    Running(const fs::path& dir, const std::vector<std::string>& arguments,
            const std::string& environment = kOffscreen)
        : dir_(dir) {
        // env replaces itself with the game instead of starting a child, so pid_ stays the game's
        // own process and a signal sent to it arrives there directly.
        std::vector<std::string> words = {"env"};
        for (const std::string& word : Words(environment)) words.push_back(word);
        words.emplace_back(SEAFINDS_PROGRAM);
        words.insert(words.end(), arguments.begin(), arguments.end());
        // Everything the child needs is made before the fork: between fork and exec it
        // calls only what is safe there, nothing that allocates.
        std::vector<char*> argv;
        // These pointers lead into the strings held by words, so words must not be changed from
        // here until the exec.
        for (std::string& word : words) argv.push_back(word.data());
        // execvp finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        const std::string outPath = (dir / "out.txt").string();
        const std::string errPath = (dir / "err.txt").string();
        // A failed fork leaves -1 here, which Started() reports; the tests assert that before they
        // wait or send a signal.
        pid_ = ::fork();
        if (pid_ == 0) {
            // Both files are opened before the change of folder: were dir a relative path, these
            // paths would no longer lead to it afterwards.
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // _exit skips the exit handlers and stream buffers copied from the test process, which
            // exit would run and flush a second time. As in a shell, 126 stands for a failed
            // preparation and 127 for a command that could not be started.
            if (::chdir(dir.c_str()) != 0 || out < 0 || err < 0) ::_exit(126);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            ::execvp("env", argv.data());
            ::_exit(127);
        }
    }
    // Each object owns one child process. A copy would kill and wait for the same pid again.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    // Ends a child that is still running, for instance when a failed ASSERT leaves the test early,
    // and reaps it so that no zombie stays. The check on pid_ matters: kill with -1 would signal
    // every process the user may reach.
    ~Running() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool Started() const { return pid_ > 0; }

    // Waits until the program has put its own handlers on SIGINT and SIGTERM, then for
    // `text` on its standard error (when not empty). False after a minute without.
    bool WaitUntilReady(const std::string& text = "") {
        // The steady clock keeps the deadline right even if the system time is changed during the
        // wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Linux shows the caught signals as a bit mask in which signal n has bit n - 1. SIGINT is
        // 2 and SIGTERM 15, so both together are 0x2 | 0x4000 = 0x4002.
        constexpr unsigned long long kBoth = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
        while (std::chrono::steady_clock::now() < deadline) {
            // The file is opened anew in each round because it shows the process as it was when
            // read. A signal sent before the handlers are in place would simply kill the program,
            // and its exit code and last message could not be tested.
            std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
            unsigned long long caught = 0;
            for (std::string line; std::getline(status, line);) {
                // The seven characters of the label are cut off; stoull skips the tab after it and
                // reads the rest as hexadecimal.
                if (line.starts_with("SigCgt:")) caught = std::stoull(line.substr(7), nullptr, 16);
            }
            const bool handled = (caught & kBoth) == kBoth;
            if (handled &&
                (text.empty() || ReadAll(dir_ / "err.txt").find(text) != std::string::npos)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Waits until the file `name` in the program's folder holds `text`. False after a
    // minute without.
    bool WaitUntilWritten(const std::string& name, const std::string& text) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            // The file may be missing at first or hold part of its text; both count as not yet
            // written, and the loop tries again.
            if (ReadAll(dir_ / name).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Sends the signal and waits, without a time limit, until the program has ended. The output is
    // read after that, so it is complete. Call it once, on a program that was started.
    Outcome Stop(int signal) {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The system may give a reaped pid to another process, so it is forgotten here and the
        // destructor has nothing left to kill.
        pid_ = -1;
        Outcome outcome;
        // This tells a handled signal from a deadly one: a program that catches SIGTERM and exits
        // with 143 gives 143, one killed by it gives -1.
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = ReadAll(dir_ / "out.txt");
        outcome.err = ReadAll(dir_ / "err.txt");
        return outcome;
    }

private:
    fs::path dir_;
    // Positive as long as there is a child that has yet to be waited for, otherwise -1.
    pid_t pid_ = -1;
};

// Counts line ends, so text without a final newline has its last line left out. A test that wants
// one line thus also wants it ended.
int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    // The search goes on one character after each hit, so overlapping matches count too: aa is
    // found twice in aaa.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Lets unique_ptr give the pixels back through stb_image, which allocated them.
struct FreeImage {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Owns a decoded picture of four bytes per pixel. After a failed load pixels is null, so tests
// check it before they call At.
struct Image {
    int width = 0;
    int height = 0;
    std::unique_ptr<stbi_uc, FreeImage> pixels;
    std::uint32_t At(int x, int y) const {  // 0xRRGGBB, y from the top
        // Rows follow each other without gaps. In a picture 240 wide, pixel 1, 2 starts at byte 4
        // * (2 * 240 + 1) = 1924. The fourth byte, alpha, is not part of the result.
        const stbi_uc* p = pixels.get() + 4 * (y * width + x);
        return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
};

Image Load(const fs::path& file) {
    Image image;
    int channels = 0;
    // The final 4 asks for red, green, blue and alpha whatever the file holds; channels receives
    // the file's own count and is not used.
    image.pixels.reset(stbi_load(file.c_str(), &image.width, &image.height, &channels, 4));
    return image;
}

// A place nobody may write in: a folder without write permission, or, for root (whom
// permissions do not stop), a process's folder in /proc.
fs::path UnwritableFolder(const fs::path& dir) {
    // For root the result lies outside dir, so a test that lists dir afterwards must allow for
    // both cases.
    if (::geteuid() == 0) return "/proc/1";
    const fs::path folder = dir / "locked";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    return folder;
}

// Plays 180 frames, three seconds at 60 a second, and then checks the folder for exactly the files
// such a run may leave.
TEST(Program, HeadlessRunsItsFramesAndExitsZeroLeavingNoFiles) {
    const fs::path dir = Scratch("headless");
    const Outcome run =
        RunGame(dir, {"--headless", "--frames", "180", "--seed", "3", "--data-dir", "data"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Standard output stays empty in a plain headless run; messages belong on standard error.
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, Not(HasSubstr("interrupted")));
    // No progress was made, so none was saved: the data directory holds only the
    // harbour's analytics, whose first event is the start of play.
    EXPECT_EQ(Left(dir), std::vector<std::string>{"data"});
    std::vector<std::string> saved;
    for (const auto& entry : fs::directory_iterator(dir / "data")) {
        saved.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(saved, std::vector<std::string>{"analytics.jsonl"});
    EXPECT_THAT(ReadAll(dir / "data" / "analytics.jsonl"),
                ::testing::StartsWith("{\"kind\": \"level_started\""));

    // A scene that writes nothing leaves nothing: files are made on the first write.
    const fs::path quiet = Scratch("headless-test-scene");
    const Outcome test = RunGame(quiet, {"--headless", "--frames", "180", "--seed", "3",
                                         "--data-dir", "data", "--test-scene"});
    EXPECT_EQ(test.exitCode, 0) << test.err;
    EXPECT_EQ(Left(quiet), std::vector<std::string>{});
}

TEST(Program, HeadlessWithoutFramesRunsUntilASignalAndEndsCleanly) {
    // Both signals must end the run in the same way; the trace puts the signal's number into any
    // failure.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path dir = Scratch("endless");
        Running game(dir, {"--headless", "--seed", "3", "--data-dir", "data"});
        ASSERT_TRUE(game.Started());
        // The message shows that the run without a frame count has begun, so the signal meets the
        // loop and not the start-up.
        ASSERT_TRUE(game.WaitUntilReady("until interrupted"));
        // The harbour notes the start of play in its first frame: frames have run, however
        // slowly the machine goes. The run's clock started before that, so after the wait
        // below it has run for at least a fifth of a second.
        ASSERT_TRUE(game.WaitUntilWritten("data/analytics.jsonl", "level_started"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Outcome run = game.Stop(signal);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Count(run.err, "until interrupted"), 1) << run.err;
        // The groups hold the signal's name, the frame count, the game time and the real time, in
        // that order.
        const std::regex summary(
            "seafinds: stopped by (SIGINT|SIGTERM) after ([0-9]+) frames: ([0-9.]+) s of game "
            "time in ([0-9.]+) s\n$");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(run.err, match, summary)) << run.err;
        EXPECT_EQ(match[1], signal == SIGINT ? "SIGINT" : "SIGTERM");
        const double frames = std::stod(match[2]);
        EXPECT_GT(frames, 0.0);
        // A frame is worth 1/60 s of game time. The tolerance leaves room for a time rounded to
        // one decimal: 100 frames are 1.667 s, and a printed 1.7 is 0.033 away.
        EXPECT_NEAR(std::stod(match[3]), frames / 60.0, 0.051);
        EXPECT_GT(std::stod(match[4]), 0.0);
    }
}

TEST(Program, AnInterruptedRunWithFramesToGoExitsWith128PlusTheSignal) {
    const fs::path dir = Scratch("interrupted");
    // At 60 frames a second this is more than a year of game time, so the run cannot finish before
    // the signal comes. The number still fits a signed 32-bit integer.
    Running game(dir, {"--headless", "--frames", "2000000000", "--data-dir", "data"});
    ASSERT_TRUE(game.Started());
    // Waits for the handlers alone: a run with a frame count does not print the message the
    // endless one does, as the last check confirms.
    ASSERT_TRUE(game.WaitUntilReady());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Outcome run = game.Stop(SIGTERM);
    // 128 + 15, SIGTERM's number. An endless run exits with 0 on the same signal because there it
    // is the normal way to stop, while here frames were still owed.
    EXPECT_EQ(run.exitCode, 143) << run.err;
    EXPECT_THAT(run.err, HasSubstr("stopped by SIGTERM after"));
    EXPECT_THAT(run.err, Not(HasSubstr("until interrupted")));
}

TEST(Program, BadCommandLinesExitTwo) {
    const fs::path dir = Scratch("usage");
    const Outcome unknown = RunGame(dir, {"--headless", "--no-such-flag"});
    EXPECT_EQ(unknown.exitCode, 2) << unknown.err;
    EXPECT_THAT(unknown.err, HasSubstr("--no-such-flag"));
    EXPECT_THAT(unknown.err, HasSubstr("Usage:"));

    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each row breaks one rule of the command line: a value out of range, a wrong file ending, an
    // option given twice or a missing value.
    const Case cases[] = {
        {{"--headless", "--frames", "-3"}, "--frames must be from 1"},
        {{"--width", "0"}, "--width must be from 160 to 8192"},
        {{"--height", "159"}, "--height must be from 160 to 8192"},
        {{"--screenshot", "shot.jpg"}, "must end in .png"},
        {{"--headless", "--frames", "3", "--frames", "4"}, "--frames is given more than once"},
        {{"--headless", "--seed"}, "--seed needs a value: --seed N"},
    };
    for (const Case& c : cases) {
        const Outcome run = RunGame(dir, c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message << ": " << run.err;
        // Exactly two lines are wanted, the first beginning with the program's name and the option
        // at fault.
        EXPECT_EQ(Lines(run.err), 2) << run.err;
        EXPECT_THAT(run.err, ::testing::StartsWith("seafinds: --"));
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    // This covers the screenshot row as well: a refused path must not leave a file behind.
    EXPECT_EQ(Left(dir), std::vector<std::string>{});
}

// The option is well formed here, and only the catalogue can tell that the find or stage does not
// fit. The exit code is still 2, as for a bad command line, but one line is printed instead of
// two.
TEST(Program, AStartTheCatalogueCannotOpenExitsTwo) {
    const fs::path dir = Scratch("start");
    const Outcome find = RunGame(dir, {"--headless", "--frames", "2", "--start-stage", "1",
                                       "--start-find", "999", "--data-dir", "data"});
    EXPECT_EQ(find.exitCode, 2);
    EXPECT_THAT(find.err, HasSubstr("--start-find must be from 0 to"));
    EXPECT_EQ(Lines(find.err), 1) << find.err;
    // The pocket watch (find 5) is neither chiselled nor scraped.
    const Outcome skipped = RunGame(dir, {"--headless", "--frames", "2", "--start-stage", "2",
                                          "--start-find", "5", "--data-dir", "data"});
    EXPECT_EQ(skipped.exitCode, 2);
    EXPECT_THAT(skipped.err, HasSubstr("skips Chiseling"));
    EXPECT_FALSE(fs::exists(dir / "data")) << "nothing was set up for a game that never started";

    // In a window too, before the window opens or a screenshot is begun.
    const Outcome windowed = RunGame(dir, {"--screenshot", "shot.png", "--start-stage", "3",
                                           "--start-find", "999", "--data-dir", "data"});
    EXPECT_EQ(windowed.exitCode, 2);
    EXPECT_THAT(windowed.err, HasSubstr("--start-find must be from 0 to"));
    EXPECT_EQ(Left(dir), std::vector<std::string>{});

    // The counterpart to the refusals: a start that the catalogue does allow must run, headless
    // and as a screenshot.
    const Outcome opened = RunGame(dir, {"--headless", "--frames", "120", "--start-stage", "5",
                                         "--data-dir", "data", "--seed", "2"});
    EXPECT_EQ(opened.exitCode, 0) << opened.err;
    const Outcome drawn =
        RunGame(dir, {"--screenshot", "shot.png", "--start-stage", "2", "--start-find", "0",
                      "--width", "240", "--height", "320", "--seed", "2"});
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
    // An Image that failed to load would have width 0 here, so this also shows that the picture
    // exists and decodes.
    EXPECT_EQ(Load(dir / "shot.png").width, 240);
}

TEST(Program, ABrokenCatalogueStopsTheGameWithTheLoadersMessage) {
    const fs::path dir = Scratch("catalogue");
    fs::create_directories(dir / "assets");
    std::ofstream(dir / "assets" / "finds.json") << "{\"version\": 1, \"finds\": [}";
    const Outcome broken =
        RunGame(dir, {"--headless", "--frames", "2", "--assets", "assets", "--data-dir", "data"});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_THAT(broken.err, HasSubstr("finds.json"));
    EXPECT_THAT(broken.err, HasSubstr("line 1"));
    EXPECT_FALSE(fs::exists(dir / "data"));

    const Outcome missing =
        RunGame(dir, {"--headless", "--frames", "2", "--assets", "nowhere", "--data-dir", "data"});
    EXPECT_EQ(missing.exitCode, 1);
    // A missing assets folder is a failure of its own and must be named in the message.
    EXPECT_THAT(missing.err, HasSubstr("nowhere"));

    // A window is never opened for it, nor a screenshot begun, nor a data directory made.
    const Outcome windowed =
        RunGame(dir, {"--screenshot", "shot.png", "--assets", "assets", "--data-dir", "data"});
    EXPECT_EQ(windowed.exitCode, 1);
    EXPECT_EQ(Lines(windowed.err), 1) << windowed.err;
    EXPECT_THAT(windowed.err, HasSubstr("finds.json"));
    // No run above may have left anything; the one entry is the folder this test made itself.
    EXPECT_EQ(Left(dir), std::vector<std::string>{"assets"});
}

TEST(Program, VersionAndHelpExitZeroAndCreateNothing) {
    const fs::path dir = Scratch("version");
    // Both places a default data directory could come from point into the scratch folder, so a
    // folder made by mistake would show up in the last check. The paths go in unquoted and must
    // not contain spaces.
    const std::string environment = std::string(kOffscreen) +
                                    " XDG_DATA_HOME=" + (dir / "xdg").string() +
                                    " HOME=" + (dir / "home").string();
    const Outcome version = RunGame(dir, {"--version"}, environment);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_THAT(version.out, ::testing::StartsWith("seafinds "));
    const Outcome help = RunGame(dir, {"--help"}, environment);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text : {"--screenshot-frame", "F11", "F3", "Escape", "Exit codes"}) {
        EXPECT_THAT(help.out, HasSubstr(text));
    }
    EXPECT_EQ(Left(dir), std::vector<std::string>{});
}

TEST(Program, WithoutADisplayItSaysHowToPlayAnywayInOneLine) {
    const fs::path dir = Scratch("nodisplay");
    // SDL's X11 driver named and no X server; then no driver named at all, where SDL would
    // fall back to its invisible offscreen driver and the game would run unseen.
    for (const char* environment :
         {kNoDisplay, "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER"}) {
        // No offscreen driver is named, unlike in the other windowed runs, so the program has to
        // notice by itself that nobody could see the game.
        const Outcome run = RunGame(dir, {"--data-dir", "data"}, environment);
        EXPECT_EQ(run.exitCode, 1) << environment;
        EXPECT_EQ(Lines(run.err), 1) << environment << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr("display")) << environment;
        EXPECT_THAT(run.err, HasSubstr("desktop session")) << environment;
        EXPECT_THAT(run.err, HasSubstr("--screenshot")) << environment;
        // Advising --headless would not help somebody who wants to play, so the message must leave
        // it out.
        EXPECT_THAT(run.err, Not(HasSubstr("--headless"))) << environment;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Left(dir), std::vector<std::string>{}) << environment;
    }
}

TEST(Program, AWindowedRunStopsAfterItsFrames) {
    const fs::path dir = Scratch("frames");
    // Takes the windowed path, since --headless is absent, but on the default offscreen driver.
    // Reaching the frame count is a normal end with exit code 0.
    const Outcome run = RunGame(dir, {"--frames", "5", "--width", "200", "--height", "300",
                                      "--data-dir", "data", "--seed", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(Program, TheScreenshotDecodesToTheWindowSize) {
    const fs::path dir = Scratch("screenshot");
    const Outcome run =
        RunGame(dir, {"--screenshot", "shot.png", "--screenshot-frame", "3", "--width", "240",
                      "--height", "320", "--data-dir", "data", "--seed", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Image shot = Load(dir / "shot.png");
    // stb_image's own reason is printed because a null pointer alone would not say what was wrong
    // with the file.
    ASSERT_TRUE(shot.pixels) << stbi_failure_reason();
    EXPECT_EQ(shot.width, 240);
    EXPECT_EQ(shot.height, 320);
    // The test scene was drawn, not just a cleared screen: many colours, all opaque.
    std::set<std::uint32_t> colours;
    bool opaque = true;
    // One index walks all pixels row by row: in a picture 240 wide, i = 241 is column 1 of row 1.
    // Alpha is read from the raw bytes since At drops it.
    for (int i = 0; i < shot.width * shot.height; ++i) {
        colours.insert(shot.At(i % shot.width, i / shot.width));
        opaque = opaque && shot.pixels.get()[4 * i + 3] == 255;
    }
    // A cleared screen would have a single colour, so this limit needs only to be well above one.
    EXPECT_GT(colours.size(), 20u);
    EXPECT_TRUE(opaque);
    // Only the picture is left: no temporary file, and no data directory.
    EXPECT_EQ(Left(dir), std::vector<std::string>{"shot.png"});
    EXPECT_EQ((fs::status(dir / "shot.png").permissions() & fs::perms::others_read),
              fs::perms::others_read);

    // The screenshot's clock is the frame count, not the wall clock: the same seed and
    // frame give the same picture.
    const Outcome again =
        RunGame(dir, {"--screenshot", "again.png", "--screenshot-frame", "3", "--width", "240",
                      "--height", "320", "--data-dir", "data", "--seed", "1"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // The files are compared byte for byte, so the PNG encoding must repeat exactly, not just the
    // pixels.
    EXPECT_EQ(ReadAll(dir / "again.png"), ReadAll(dir / "shot.png"));

    // An existing picture is replaced whole.
    std::ofstream(dir / "old.png") << "an older, smaller file";
    const Outcome replace =
        RunGame(dir, {"--screenshot", "old.png", "--screenshot-frame", "3", "--width", "240",
                      "--height", "320", "--data-dir", "data", "--seed", "1"});
    ASSERT_EQ(replace.exitCode, 0) << replace.err;
    // Bytes left over from the older file, or added after it, would make the two differ.
    EXPECT_EQ(ReadAll(dir / "old.png"), ReadAll(dir / "shot.png"));
}

TEST(Program, AScreenshotThatCannotBeWrittenFailsBeforeAnythingIsDrawn) {
    const fs::path dir = Scratch("unwritable");
    fs::create_directories(dir / "folder.png");
    // The program has to look at what the link leads to: the message expected below speaks of a
    // device, not of a link.
    fs::create_symlink("/dev/full", dir / "device.png");
    std::ofstream(dir / "file") << "x";
    const fs::path locked = UnwritableFolder(dir);
    struct Case {
        std::string path;
        std::string message;
    };
    // Every row is a path that can be refused without drawing. The last name has 250 + 4 = 254
    // characters, one below the 255 a Linux file name may usually have, and must still be refused.
    const Case cases[] = {
        {"folder.png", "'folder.png': it is a directory, not a regular file"},
        {"device.png", "'device.png': it is a device, not a regular file"},
        {"missing/shot.png", "the folder 'missing' does not exist"},
        {"file/shot.png", "'file' is not a folder"},
        {(locked / "shot.png").string(), "cannot write in the folder '" + locked.string() + "'"},
        {std::string(250, 'n') + ".png", "is too long"},
    };
    for (const Case& c : cases) {
        // No display at all: the check comes before the window would be opened.
        const Outcome run =
            RunGame(dir, {"--screenshot", c.path, "--data-dir", "data"}, kNoDisplay);
        EXPECT_EQ(run.exitCode, 1) << c.path;
        EXPECT_EQ(Lines(run.err), 1) << run.err;
        // The prefix proves which check failed: an error about the display would begin
        // differently.
        EXPECT_THAT(run.err, HasSubstr("seafinds: screenshot: ")) << c.path;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.path;
    }
    std::vector<std::string> left = {"device.png", "file", "folder.png"};
    // For an ordinary user the locked folder is inside dir and sorts last; for root it is in /proc
    // and must not be expected here.
    if (locked.parent_path() == dir) left.push_back("locked");
    EXPECT_EQ(Left(dir), left);
}

TEST(Program, AFullDiskFailsTheScreenshotAndLeavesNoFile) {
    const fs::path dir = Scratch("fulldisk");
    // Files may not grow past 8 blocks of 512 bytes: the picture's write comes up short,
    // then fails, as on a full disk.
    const Outcome run = RunGame(
        dir, {"--screenshot", "shot.png", "--width", "240", "--height", "320", "--seed", "1"},
        std::string(kOffscreen) +
            " MESA_SHADER_CACHE_DISABLE=true XDG_DATA_HOME=" + (dir / "xdg").string(),
        "trap '' XFSZ; ulimit -f 8;");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The trap makes the program ignore SIGXFSZ, which would otherwise kill it at the limit. The
    // write then fails with EFBIG instead, whose text is File too large.
    EXPECT_THAT(run.err, HasSubstr("screenshot: cannot write 'shot.png' (File too large"));
    // The part that did fit must be removed again, along with any temporary file.
    EXPECT_EQ(Left(dir), std::vector<std::string>{});
}

TEST(Program, ASignalDuringAScreenshotRunExitsWith128PlusItAndLeavesNoFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path dir = Scratch("screenshot-signal");
        // The frame is far out of reach, so the picture cannot be finished before the signal
        // arrives.
        Running game(dir, {"--screenshot", "shot.png", "--screenshot-frame", "2000000000",
                           "--width", "160", "--height", "160", "--data-dir", "data"});
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(game.WaitUntilReady());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Outcome run = game.Stop(signal);
        // 130 for SIGINT and 143 for SIGTERM: the picture was asked for and not delivered, so the
        // run does not count as a success.
        EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
        EXPECT_EQ(Left(dir), std::vector<std::string>{});
    }
}

// A folder the player named must be usable, or the game stops. The next test shows the milder rule
// for the default folder.
TEST(Program, ANamedDataDirectoryThatCannotBeUsedExitsOneWithTheReason) {
    const fs::path dir = Scratch("datadir");
    std::ofstream(dir / "file") << "x";
    fs::create_directories(dir / "home");
    std::ofstream(dir / "home" / "taken") << "x";
    const fs::path locked = UnwritableFolder(dir);
    struct Case {
        std::string given;
        std::string reason;
    };
    // The rows cover a file, a device, a path below a file, a folder without write permission, a
    // name of 300 characters and a path that begins with a tilde.
    const Case cases[] = {
        {"file", "'file' is a file, not a directory"},
        {"/dev/null", "'/dev/null' is a device, not a directory"},
        {"file/seafinds", "'file' is a file, not a directory, so 'file/seafinds' cannot be made"},
        {(locked / "seafinds").string(), "cannot write in '" + locked.string() + "'"},
        {std::string(300, 'n'), "is too long (300 characters; at most 255)"},
        {"~/taken", "'" + (dir / "home" / "taken").string() + "' is a file"},
    };
    // HOME is set for both kinds of run, so that ~/taken leads to the file made above and not into
    // the home of whoever runs the tests.
    const std::string home = " HOME=" + (dir / "home").string();
    const std::string environment = kOffscreen + home;
    for (const Case& c : cases) {
        for (const bool headless : {true, false}) {
            std::vector<std::string> arguments = {"--data-dir", c.given, "--frames", "1"};
            if (headless) arguments.push_back("--headless");
            // Windowed without a display: the data directory is checked first.
            const Outcome run = RunGame(dir, arguments, headless ? environment : kNoDisplay + home);
            EXPECT_EQ(run.exitCode, 1) << c.given;
            // One line also means that the windowed run adds no complaint about the missing
            // display.
            EXPECT_EQ(Lines(run.err), 1) << run.err;
            EXPECT_THAT(run.err, ::testing::StartsWith("seafinds: --data-dir cannot be used: "));
            EXPECT_THAT(run.err, HasSubstr(c.reason));
        }
    }
    // The file that was passed off as a folder must keep its content.
    EXPECT_EQ(ReadAll(dir / "file"), "x");
}

TEST(Program, AnUnusableDefaultDataDirectoryKeepsPlayGoingAndSaysSoInTheWindow) {
    const fs::path dir = Scratch("default-unusable");
    std::ofstream(dir / "blocker") << "x";
    // The default data directory would lie below a regular file, so it cannot be made. The other
    // environment names a folder that does not exist yet but could be made.
    const std::string blocked =
        std::string(kOffscreen) + " XDG_DATA_HOME=" + (dir / "blocker").string();
    const std::string usable = std::string(kOffscreen) + " XDG_DATA_HOME=" + (dir / "xdg").string();

    const Outcome headless = RunGame(dir, {"--headless", "--frames", "30"}, blocked);
    // The run goes on and ends with 0, while a named folder with the same trouble gives 1; the
    // reason is still told on standard error.
    EXPECT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_THAT(headless.err,
                HasSubstr("'" + (dir / "blocker").string() + "' is a file, not a directory"));

    const std::vector<std::string> shot = {"--screenshot", "",    "--screenshot-frame", "2",
                                           "--width",      "360", "--height",           "640",
                                           "--seed",       "1"};
    // Copies the argument list and fills in its empty second entry with the file name, so the
    // pictures differ in environment alone. It checks with EXPECT because ASSERT cannot be used in
    // a function that returns a value; a missing picture is caught by the callers' own checks.
    auto take = [&](const std::string& name, const std::string& environment) {
        std::vector<std::string> arguments = shot;
        arguments[1] = name;
        const Outcome run = RunGame(dir, arguments, environment);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return Load(dir / name);
    };
    const Image plain = take("plain.png", usable);
    const Image noticed = take("noticed.png", blocked);
    ASSERT_TRUE(plain.pixels && noticed.pixels);
    // The notice covers the top left; the rest of the picture is the same game.
    int changedTop = 0;
    int changedBottom = 0;
    // The top quarter is rows 0 to 159 of 640. Comparing single pixels works because the same seed
    // and frame draw the same picture.
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            if (plain.At(x, y) == noticed.At(x, y)) continue;
            (y < plain.height / 4 ? changedTop : changedBottom) += 1;
        }
    }
    // The limit is far below the 360 * 160 = 57600 pixels of the top quarter, but too high for a
    // few stray ones.
    EXPECT_GT(changedTop, 1000);
    EXPECT_EQ(changedBottom, 0);
    EXPECT_FALSE(fs::exists(dir / "xdg"));  // a screenshot saves nothing

    // Without HOME the home directory comes from the password database: no folder is made
    // where the game runs.
    const Image homeless =
        take("homeless.png", "-u HOME -u XDG_DATA_HOME " + std::string(kOffscreen));
    ASSERT_TRUE(homeless.pixels);
    EXPECT_EQ(Left(dir),
              (std::vector<std::string>{"blocker", "homeless.png", "noticed.png", "plain.png"}));
}

TEST(Program, SettingsThatAreNotARegularFileAreNeverRead) {
    const fs::path dir = Scratch("fifo");
    fs::create_directories(dir / "data");
    // Opening a FIFO to read blocks until somebody writes to it, and here nobody does. A game that
    // opened it unchecked would hang until the time limit of RunGame.
    ASSERT_EQ(::mkfifo((dir / "data" / "settings.json").c_str(), 0644), 0);
    const Outcome run = RunGame(dir, {"--headless", "--frames", "5", "--data-dir", "data"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("'data/settings.json' is a FIFO, not a regular file"));
}

// Builds an options file with fixed volumes and window position. The effects volume of 20 is what
// a later check looks for to see that a run kept the values it found.
std::string OptionsText(int width, int height, bool muted, bool fullscreen) {
    return "{\"effectsVolume\": 20, \"ambienceVolume\": 60, \"muted\": " +
           std::string(muted ? "true" : "false") +
           ", \"fullscreen\": " + (fullscreen ? "true" : "false") +
           ", \"window\": {\"x\": 10, \"y\": 10, \"width\": " + std::to_string(width) +
           ", \"height\": " + std::to_string(height) + "}}";
}

// Three runs share one data directory: the first makes the options file, the second must honour
// one written by the test, and the third must not store what held for one run.
TEST(Program, AWindowedRunKeepsItsOptionsBesideTheProgressAndNeverInIt) {
    const fs::path dir = Scratch("options");
    const Outcome first = RunGame(dir, {"--frames", "3", "--width", "300", "--height", "500",
                                        "--data-dir", "data", "--seed", "1"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_THAT(ReadAll(dir / "data" / "options.json"), HasSubstr("\"width\": 300"));
    EXPECT_THAT(ReadAll(dir / "data" / "options.json"), HasSubstr("\"height\": 500"));
    // No progress was made, so the file that holds it must be absent; the options have a file of
    // their own.
    EXPECT_FALSE(fs::exists(dir / "data" / "settings.json"));

    // A launch without a size opens the window as it was left, and keeps what was chosen.
    std::ofstream(dir / "data" / "options.json") << OptionsText(280, 460, true, false);
    const Outcome second = RunGame(dir, {"--frames", "3", "--data-dir", "data", "--seed", "1"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string kept = ReadAll(dir / "data" / "options.json");
    // The test wrote 280 by 460 and gave no size on the command line, so these numbers show that
    // the window opened from the file and was saved the same way.
    EXPECT_THAT(kept, HasSubstr("\"width\": 280"));
    EXPECT_THAT(kept, HasSubstr("\"height\": 460"));
    EXPECT_THAT(kept, HasSubstr("\"effectsVolume\": 20"));
    EXPECT_THAT(kept, HasSubstr("\"muted\": true"));

    // --fullscreen is for one run: the option stays as the player left it.
    const Outcome full =
        RunGame(dir, {"--frames", "3", "--fullscreen", "--data-dir", "data", "--seed", "1"});
    ASSERT_EQ(full.exitCode, 0) << full.err;
    // The third run reads false, plays full screen, and must still write false.
    EXPECT_THAT(ReadAll(dir / "data" / "options.json"), HasSubstr("\"fullscreen\": false"));
    EXPECT_FALSE(fs::exists(dir / "data" / "settings.json"));
}

TEST(Program, ABrokenOptionsFileIsSetAsideWithAWarningAndPlayGoesOn) {
    const fs::path dir = Scratch("broken-options");
    fs::create_directories(dir / "data");
    // The text breaks off in the middle of true, as if the writing had been cut short.
    std::ofstream(dir / "data" / "options.json") << "{\"muted\": tru";
    const Outcome run = RunGame(dir, {"--frames", "3", "--data-dir", "data", "--seed", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("[warning] options: "));
    EXPECT_THAT(run.err, HasSubstr("not valid JSON"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "data")) {
        names.push_back(entry.path().filename().string());
    }
    // Sorting makes the positions below dependable: options.json comes before the longer name that
    // begins with it.
    std::sort(names.begin(), names.end());
    // Beside the harbour's analytics.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "analytics.jsonl");
    EXPECT_EQ(names[1], "options.json");
    // What follows the prefix is not fixed, so the test checks the beginning of the name and then
    // opens the file by the name it found.
    EXPECT_THAT(names[2], ::testing::StartsWith("options.json.corrupt-"));
    // The broken text is kept whole, so nothing the player had is lost, while a new options.json
    // takes its old place.
    EXPECT_EQ(ReadAll(dir / "data" / names[2]), "{\"muted\": tru");
}

TEST(Program, AScreenshotNeitherReadsNorWritesTheOptions) {
    const fs::path dir = Scratch("screenshot-options");
    fs::create_directories(dir / "data");
    // Size and full screen differ from what the command line asks for, so a run that read this
    // file would give a picture of another size.
    const std::string options = OptionsText(300, 500, true, true);
    std::ofstream(dir / "data" / "options.json") << options;
    const Outcome run = RunGame(dir, {"--screenshot", "shot.png", "--width", "240", "--height",
                                      "320", "--data-dir", "data", "--seed", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Image shot = Load(dir / "shot.png");
    ASSERT_TRUE(shot.pixels);
    EXPECT_EQ(shot.width, 240);  // not full screen, not the remembered window
    EXPECT_EQ(shot.height, 320);
    // Comparing the whole text would also show a rewrite that kept the same values in another
    // layout.
    EXPECT_EQ(ReadAll(dir / "data" / "options.json"), options);
}

TEST(Program, TheIconIsDrawnWithoutADisplay) {
    const fs::path dir = Scratch("icon");
    // No offscreen driver is named here, so the icon must be made without opening a display at
    // all.
    const Outcome run =
        RunGame(dir, {"--render-icon", "icon.png", "--icon-size", "48"}, kNoDisplay);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, FreeImage> pixels(
        stbi_load((dir / "icon.png").c_str(), &width, &height, &channels, 4));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 48);
    // Byte 3 is the alpha of the top left pixel. The middle, column 24 of row 24, is pixel 24 * 48
    // + 24 = 1176, with its alpha at byte 4 * 1176 + 3 = 4707.
    EXPECT_EQ(pixels.get()[3], 0);                               // a round corner
    EXPECT_EQ(pixels.get()[4 * (24 * 48 + 24) + 3], 255);        // the middle
    EXPECT_EQ(Left(dir), std::vector<std::string>{"icon.png"});  // nothing else

    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    // Mistakes on the command line give 2; the last row is well formed and fails at the file
    // system, so it gives 1.
    const Case cases[] = {
        {{"--render-icon", "icon.jpg"}, 2, "--render-icon writes PNG files"},
        {{"--render-icon", "icon.png", "--icon-size", "8"},
         2,
         "--icon-size must be from 16 to 1024"},
        {{"--icon-size", "64"}, 2, "--icon-size requires --render-icon"},
        {{"--render-icon", "icon.png", "--headless"}, 2, "excludes"},
        {{"--render-icon", "missing/icon.png"},
         1,
         "--render-icon: cannot write 'missing/icon.png': the folder 'missing' does not exist"},
    };
    for (const Case& c : cases) {
        const Outcome bad = RunGame(dir, c.arguments, kNoDisplay);
        EXPECT_EQ(bad.exitCode, c.exitCode) << c.message;
        EXPECT_THAT(bad.err, HasSubstr(c.message));
    }
}

// The lines of `text`.
std::vector<std::string> OutputLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline also returns a last line without a newline, which Lines would leave out.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Program, HeadlessAutoplaySaysEverySaleAndTheSumAndStopsWhenDone) {
    const fs::path dir = Scratch("autoplay");
    // No frame count is given: the run has to end by itself after the second sale.
    const Outcome run = RunGame(
        dir, {"--headless", "--autoplay", "--finds", "2", "--seed", "12", "--data-dir", "data"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = OutputLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // A sale line names the find, its price, whether it was wanted, the rating, the stages and the
    // time. The stages begin with throw and end with sell; those between may be missing or repeat.
    const std::regex sale(
        R"(sold [A-Za-z' ]+ for \$([0-9]+)( \(wanted\))?, rating (Perfect|Good Enough|-), )"
        R"(stages throw( (chisel|wash|bath|scrape))* sell, [0-9]+\.[0-9] s)");
    int sum = 0;
    for (int i = 0; i < 2; ++i) {
        std::smatch match;
        // regex_match wants the whole line to fit, so extra text before or after it fails as well.
        ASSERT_TRUE(std::regex_match(lines[i], match, sale)) << lines[i];
        // The prices are added up here and compared with the program's own sum and with the money
        // it saved, so the three cannot drift apart unnoticed.
        sum += std::stoi(match[1].str());
    }
    EXPECT_THAT(lines[2], ::testing::StartsWith("autoplay: 2 finds sold for $" +
                                                std::to_string(sum) + " in "));
    EXPECT_THAT(ReadAll(dir / "data" / "settings.json"),
                HasSubstr("\"Money\": " + std::to_string(sum)));
}

TEST(Program, AutoplayWithoutASeedSaysItsSeedAndThatSeedPlaysTheSameAgain) {
    const fs::path dir = Scratch("autoplay-seed");
    const Outcome first =
        RunGame(dir, {"--headless", "--autoplay", "--finds", "1", "--data-dir", "first"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::smatch match;
    // The \1 in the pattern must repeat the first number, so the seed reported and the seed
    // advised for the replay are the same.
    ASSERT_TRUE(std::regex_search(
        first.err, match, std::regex(R"(seed ([0-9]+) \(replay this run with --seed \1\))")))
        << first.err;
    // The replay gets a data directory of its own: money or progress from the first run must not
    // influence it.
    const Outcome again = RunGame(dir, {"--headless", "--autoplay", "--finds", "1", "--seed",
                                        match[1].str(), "--data-dir", "again"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // at() throws if a run printed nothing, where an index would read past the end. The analytics
    // are then compared byte for byte, which covers the course of play and not just its result.
    EXPECT_EQ(OutputLines(again.out).at(0), OutputLines(first.out).at(0));
    EXPECT_EQ(ReadAll(dir / "again" / "analytics.jsonl"),
              ReadAll(dir / "first" / "analytics.jsonl"));
}

TEST(Program, TheWindowPlaysTheDemo) {
    const fs::path dir = Scratch("autoplay-window");
    // 120 frames are too few to finish a find, so the closing line must report none sold for $0.
    // It shows that the demo ran and summed up though it was cut off.
    const Outcome run = RunGame(dir, {"--autoplay", "--frames", "120", "--width", "360", "--height",
                                      "640", "--data-dir", "data", "--seed", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The window's frames follow the wall clock: how much game time 120 of them make varies.
    EXPECT_TRUE(std::regex_search(
        run.out, std::regex(R"(^autoplay: 0 finds sold for \$0 in [0-9]+\.[0-9] s of game time)")))
        << run.out;
}

}  // namespace
}  // namespace app
