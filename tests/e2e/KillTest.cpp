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

// The prices of the sales the bot printed ("sold Old anchor for $40 ...", each line
// printed once the money it brought was saved).
std::vector<int> SalesPrinted(const std::string& out) {
    std::vector<int> prices;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t lineEnd = out.find('\n', at);
        if (lineEnd == std::string::npos) break;  // a line the kill cut off is no sale
        const std::string line = out.substr(at, lineEnd - at);
        const std::size_t dollar = line.find(" for $");
        if (line.starts_with("sold ") && dollar != std::string::npos) {
            prices.push_back(std::atoi(line.c_str() + dollar + 6));
        }
        at = lineEnd + 1;
    }
    return prices;
}

// Waits until the run in `dir` has printed its first sale; false when it ended, or
// `limit` passed, first. The run is not reaped: its status stays for waitpid.
bool AwaitFirstSale(const fs::path& dir, pid_t pid, std::chrono::duration<float> limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (!SalesPrinted(ReadAll(dir / "out.txt")).empty()) return true;
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class Kill : public KeptOnFailure {};

// SEAFINDS_KILLS kills (20 by default) of the bot selling two finds, each at a random
// moment of such a run (timed once, uninterrupted, on a folder of its own), all on one
// data directory. Every third kill waits for the run's first sale and comes at a random
// moment after it, so that kills land after sales however much slower than the timed
// run a busy machine makes the others.
TEST_F(Kill, ASigkillAtAnyMomentLosesNoSaleNoCounterAndLeavesTheRecordingReadable) {
    const std::uint64_t kills = FromEnvironment("SEAFINDS_KILLS", 20);
    const std::vector<std::string> play = {"--headless", "--autoplay", "--finds",
                                           "2",          "--assets",   kAssets.string()};
    float runSeconds = 0.0f;
    {
        std::vector<std::string> whole = play;
        whole.insert(whole.end(), {"--seed", "1", "--data-dir", (Dir() / "timing").string()});
        const auto started = std::chrono::steady_clock::now();
        const pid_t pid = Start(Dir(), whole);
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        runSeconds =
            std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(Dir() / "err.txt");
        ASSERT_EQ(SalesPrinted(ReadAll(Dir() / "out.txt")).size(), 2u);
    }
    const fs::path data = Dir() / "data";
    engine::Random moments(20261224);
    Saved last;
    std::size_t sales = 0;
    std::uint64_t killed = 0;
    for (std::uint64_t kill = 1; kill <= kills && !HasFailure(); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const fs::path recording = Dir() / ("run-" + std::to_string(kill) + ".rec");
        std::vector<std::string> arguments = play;
        arguments.insert(arguments.end(), {"--seed", std::to_string(kill), "--data-dir",
                                           data.string(), "--record", recording.string()});
        const pid_t pid = Start(Dir(), arguments);
        ASSERT_GT(pid, 0);
        if (kill % 3 == 0) {
            AwaitFirstSale(Dir(), pid, std::chrono::duration<float>(20.0f * runSeconds + 10.0f));
            std::this_thread::sleep_for(
                std::chrono::duration<float>(moments.Range(0.0f, 0.4f * runSeconds)));
        } else {
            std::this_thread::sleep_for(
                std::chrono::duration<float>(moments.Range(0.01f, 0.9f * runSeconds)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A run the kill came too late for ended by itself, and must have ended well.
        const bool wasKilled = WIFSIGNALED(status);
        if (!wasKilled) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << ReadAll(Dir() / "err.txt");
        }
        killed += wasKilled ? 1 : 0;

        const std::vector<int> sold = SalesPrinted(ReadAll(Dir() / "out.txt"));
        int gained = 0;
        for (const int price : sold) gained += price;
        sales += sold.size();
        const Saved saved = ReadSettings(data);
        if (last.present || !sold.empty()) {
            EXPECT_TRUE(saved.present) << "settings.json is missing";
        }
        EXPECT_GE(saved.money, last.money + gained)
            << sold.size() << " sales of $" << gained << " were printed";
        EXPECT_GE(saved.level, last.level);
        EXPECT_GE(saved.stage, last.stage);
        last = saved;
        for (const auto& entry : fs::directory_iterator(data)) {
            // A file the game could not read is set aside under a "corrupt" name.
            EXPECT_THAT(entry.path().filename().string(),
                        ::testing::Not(::testing::HasSubstr("corrupt")));
        }
        // The recording is made once the game has checked everything else; a kill before
        // that leaves none, and one after it a recording whole up to its last frame.
        if (wasKilled && !fs::exists(recording)) continue;
        std::string error;
        const auto read = autoplay::ReadRecording(recording, error);
        EXPECT_TRUE(read) << error;
        if (read) {
            // A run that ended by itself closed its recording. A kill may also land after
            // the run closed it, as the game exits: readable and whole either way.
            if (!wasKilled) {
                EXPECT_TRUE(read->finished);
            }
        }
    }
    // The kills came while the game was selling, not only before or after.
    EXPECT_GT(killed, kills / 4);
    EXPECT_GT(sales, 0u);
    EXPECT_GT(last.money, 0);
}

}  // namespace
}  // namespace e2e
