// Runs scripts/play where nobody could see the game: it must say how to play anyway, and
// stop before it builds anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Outcome {
    int exitCode = -1;
    std::string err;
};

Outcome RunPlay(const std::string& environment) {
    // Both cases share this file. The shell's 2> empties it before the script starts, so the
    // second run cannot read the first one's messages.
    const std::filesystem::path err =
        std::filesystem::path(testing::TempDir()) / "seafinds-play-err.txt";
    // The environment text is left unquoted so that the shell splits it into words for env: -u
    // NAME removes a variable and NAME=value sets one.
    const std::string command = "env " + environment +
                                " " SEAFINDS_SOURCE_DIR "/scripts/play --seed 1 >/dev/null 2>'" +
                                err.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(err);
    Outcome outcome;
    // system() returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256,
    // and WEXITSTATUS turns it back into 1.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return outcome;
}

TEST(PlayScript, WhereNobodyCanSeeTheGameItSaysHowToPlayAnyway) {
    struct Case {
        const char* environment;
        const char* why;
    };
    // The second row does set DISPLAY; there the script has to know the virtual screen from the
    // shape of the XAUTHORITY path.
    const Case cases[] = {
        {"-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "there is no display"},
        {"-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:99 "
         "XAUTHORITY=/tmp/xvfb-run.Ab12Cd/Xauthority",
         "virtual screen (xvfb-run) that no person can see"},
    };
    for (const Case& c : cases) {
        const Outcome run = RunPlay(c.environment);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.why));
        EXPECT_THAT(run.err, HasSubstr("desktop session"));
        EXPECT_THAT(run.err, HasSubstr("--screenshot shot.png"));
        EXPECT_THAT(run.err, Not(HasSubstr("--headless")));
        EXPECT_THAT(run.err, Not(HasSubstr("setup:")));  // stopped before installing or building
    }
}

}  // namespace
}  // namespace app
