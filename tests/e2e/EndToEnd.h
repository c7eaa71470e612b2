#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

inline const std::filesystem::path kAssets = std::filesystem::path(SEAFINDS_SOURCE_DIR) / "assets";

// A folder of the test's own under the test's temporary directory. It goes with the test
// when the test passes; a test that failed keeps it (its recordings, data directories and
// the program's output) and prints where it is, so the run can be replayed.
class KeptOnFailure : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// The program's exit code (-1 when it did not exit by itself) and its output.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built game with `arguments` in `dir` (its output kept there in out.txt and
// err.txt), with SDL's offscreen video and dummy audio, after the shell commands in
// `before` (if any).
Outcome RunGame(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                const std::string& before = "");

std::string ReadAll(const std::filesystem::path& path);

// A whole number from the environment (the soak script asks for longer runs), else
// `fallback`.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback);

}  // namespace e2e
