// SIGKILL at random moments of a run: whatever the moment, the next start finds its
// progress whole (settings.json readable, no counter and no money lost) and the run's
// recording readable up to the last frame it stepped.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "autoplay/Recording.h"
#include "e2e/EndToEnd.h"
#include "engine/services/Random.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The game started in `dir` with `arguments` (its output in out.txt and err.txt there).
pid_t Start(const fs::path& dir, const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {SEAFINDS_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const int out = ::open((dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) ::_exit(126);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execv(SEAFINDS_PROGRAM, argv.data());
        ::_exit(127);
    }
    return pid;
}

struct Saved {
    bool present = false;
    int stage = 0;
    int level = 0;
    int money = 0;
};

// settings.json as the next start reads it; a fault of the file fails the test.
Saved ReadSettings(const fs::path& data) {
    Saved saved;
    const fs::path path = data / "settings.json";
    if (!fs::exists(path)) return saved;
    const std::string text = ReadAll(path);
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    EXPECT_TRUE(json.is_object()) << "settings.json does not read back: '" << text << "'";
    if (!json.is_object()) return saved;
    for (const auto& [key, value] : json.items()) {
        EXPECT_TRUE(value.is_number_integer()) << key << " in '" << text << "'";
    }
    saved.present = true;
    saved.stage = json.value("Stage", 0);
    saved.level = json.value("Level", 0);
    saved.money = json.value("Money", 0);
    return saved;
}

class Kill : public KeptOnFailure {};

// SEAFINDS_KILLS kills (20 by default), each after a random 0.2 to 2 s of play.
TEST_F(Kill, ASigkillAtAnyMomentLosesNoProgressAndLeavesTheRecordingReadable) {
    const std::uint64_t kills = FromEnvironment("SEAFINDS_KILLS", 20);
    const fs::path data = Dir() / "data";
    engine::Random moments(20261224);
    Saved last;
    for (std::uint64_t kill = 1; kill <= kills && !HasFailure(); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const fs::path recording = Dir() / ("run-" + std::to_string(kill) + ".rec");
        const pid_t pid = Start(
            Dir(), {"--headless", "--monkey", std::to_string(kill), "--data-dir", data.string(),
                    "--record", recording.string(), "--assets", kAssets.string()});
        ASSERT_GT(pid, 0);
        const float seconds = moments.Range(0.2f, 2.0f);
        std::this_thread::sleep_for(std::chrono::duration<float>(seconds));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the game ended by itself: " << ReadAll(Dir() / "err.txt");

        const Saved saved = ReadSettings(data);
        if (last.present) {
            EXPECT_TRUE(saved.present) << "settings.json went missing";
        }
        EXPECT_GE(saved.money, last.money);
        EXPECT_GE(saved.level, last.level);
        EXPECT_GE(saved.stage, last.stage);
        last = saved;
        for (const auto& entry : fs::directory_iterator(data.parent_path() / "data")) {
            // A file the game could not read would have been set aside at the next start.
            EXPECT_THAT(entry.path().filename().string(),
                        ::testing::Not(::testing::HasSubstr("corrupt")));
        }
        std::string error;
        const auto read = autoplay::ReadRecording(recording, error);
        EXPECT_TRUE(read) << error;
        if (read) {
            EXPECT_FALSE(read->finished);
        }
    }
}

}  // namespace
}  // namespace e2e
