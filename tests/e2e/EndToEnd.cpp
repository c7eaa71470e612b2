/*
 * Runs the built program as a child process through the shell and gives back its exit code and
 * output. SetUp makes a folder of its own for each test, RunGame works in the folder it is given
 * and leaves the output there, and TearDown removes the test's folder unless the test failed.
 */
#include "e2e/EndToEnd.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace e2e {
namespace {

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        // Parameterized tests have slashes in their names, which would split the folder's path.
        if (c == '/') c = '_';
    }
    return name;
}

}  // namespace

void KeptOnFailure::SetUp() {
    std::string pattern =
        (std::filesystem::path(testing::TempDir()) / ("seafinds-e2e-" + TestName() + "-XXXXXX"))
            .string();
    // mkdtemp writes the real name over the X's in place, so pattern is the path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make " << pattern;
    dir_ = pattern;
}

void KeptOnFailure::TearDown() {
    if (HasFailure()) {
        std::printf("the run's recordings and files are kept in %s\n", dir_.c_str());
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Outcome RunGame(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                const std::string& before) {
    std::string command = "cd " + Quoted(dir.string()) + " && " + before +
                          " timeout 600 env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                          Quoted(SEAFINDS_PROGRAM);
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    command += " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    Outcome outcome;
    // A shell ended by a signal has no exit code and gives -1.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadAll(dir / "out.txt");
    outcome.err = ReadAll(dir / "err.txt");
    return outcome;
}

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // The whole text must be a number above zero: "12x" and "0" both give the fallback.
    return end != nullptr && *end == '\0' && value > 0 ? value : fallback;
}

}  // namespace e2e
