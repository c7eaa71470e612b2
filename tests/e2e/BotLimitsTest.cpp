// The bot's hand is a person's: what reaches the engine from it, frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "Autoplayed.h"
#include "engine/runtime/Engine.h"

namespace e2e {
namespace {

using Kind = engine::PointerInput::Kind;

struct Report {
    engine::PointerInput input;
    double time = 0.0;  // the engine's unscaled time when it was queued
};

// Notes every report with the time it was queued at, and passes it on.
class Watch final : public autoplay::PointerSink {
public:
    Watch(engine::Engine& engine, autoplay::PointerSink& next) : engine_(engine), next_(next) {}
    void Queue(const engine::PointerInput& input) override {
        reports.push_back({input, engine_.GetTime().unscaledTime});
        next_.Queue(input);
    }
    void Resize(int widthPixels, int heightPixels) override {
        next_.Resize(widthPixels, heightPixels);
    }
    std::vector<Report> reports;

private:
    engine::Engine& engine_;
    autoplay::PointerSink& next_;
};

std::vector<Report> Play(std::uint64_t seed, int finds) {
    std::optional<Watch> watch;
    autoplay::BotOptions options;
    options.finds = finds;
    const Played played = PlayHeadless(
        FreshFolder("limits"), seed, options, 60 * 60 * 5,
        [&](engine::Engine& engine, autoplay::PointerSink& next) -> autoplay::PointerSink& {
            return watch.emplace(engine, next);
        });
    EXPECT_EQ(played.sales.size(), static_cast<std::size_t>(finds));
    return watch ? watch->reports : std::vector<Report>{};
}

TEST(BotLimits, OnePointerPressedAtMostEveryFiftyMillisecondsAndMovedAtFingerSpeed) {
    const std::vector<Report> reports = Play(31, 2);
    ASSERT_GT(reports.size(), 1000u);
    std::optional<double> lastPress;
    bool down = false;
    int presses = 0;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const Report& r = reports[i];
        SCOPED_TRACE("report " + std::to_string(i));
        EXPECT_EQ(r.input.pointerId, -1);
        EXPECT_EQ(r.input.button, 0);
        EXPECT_GE(r.input.position.x, 0.0f);
        EXPECT_LE(r.input.position.x, 720.0f);
        EXPECT_GE(r.input.position.y, 0.0f);
        EXPECT_LE(r.input.position.y, 1280.0f);
        if (r.input.kind == Kind::Down) {
            EXPECT_FALSE(down) << "pressed while down";
            if (lastPress) {
                EXPECT_GE(r.time - *lastPress, 0.05 - 1e-6);
            }
            lastPress = r.time;
            down = true;
            ++presses;
        } else if (r.input.kind == Kind::Up) {
            EXPECT_TRUE(down) << "lifted while up";
            down = false;
        }
        // From one report to the next, no faster than a finger: 2000 px/s, one frame at
        // the least between reports of different frames.
        if (i > 0) {
            const Report& before = reports[i - 1];
            const double seconds = std::max(r.time - before.time, 1.0 / 60.0);
            const float moved = glm::distance(r.input.position, before.input.position);
            if (r.input.kind != Kind::Down) {
                EXPECT_LE(moved, 2000.0 * seconds + 0.01) << "a jump of " << moved << " px";
            }
        }
    }
    EXPECT_FALSE(down) << "still pressed at the end";
    EXPECT_GT(presses, 20);
}

TEST(BotLimits, TheBotsJitterComesFromItsOwnSeed) {
    const std::vector<Report> first = Play(8, 1);
    const std::vector<Report> again = Play(8, 1);
    const std::vector<Report> other = Play(9, 1);
    const auto same = [](const std::vector<Report>& a, const std::vector<Report>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].input.kind != b[i].input.kind || a[i].input.position != b[i].input.position ||
                a[i].time != b[i].time) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(same(first, again));
    EXPECT_FALSE(same(first, other));
}

// Counts the allocations made inside the bot's look and act, frame by frame.
class Counting final : public autoplay::PointerSource {
public:
    explicit Counting(autoplay::Bot& bot) : bot_(bot) {}
    void BeforeFrame(engine::Engine& engine, std::uint64_t frame,
                     autoplay::PointerSink& sink) override {
        const std::uint64_t before = AllocationCount();
        const autoplay::Bot::Stage stage = bot_.CurrentStage();
        bot_.BeforeFrame(engine, frame, sink);
        const std::uint64_t made = AllocationCount() - before;
        ++frames;
        // A new stage, a throw or a sale starts a line of the bot's report: those may.
        if (made > 0 && bot_.CurrentStage() == stage && bot_.Sales().size() == sales_ &&
            bot_.Throws() == throws_) {
            ++framesThatAllocated;
        }
        sales_ = bot_.Sales().size();
        throws_ = bot_.Throws();
    }
    bool Done() const override { return bot_.Done(); }
    int frames = 0;
    int framesThatAllocated = 0;

private:
    autoplay::Bot& bot_;
    std::size_t sales_ = 0;
    int throws_ = 0;
};

TEST(BotLimits, TheBotAllocatesNothingFrameByFrame) {
    std::optional<Counting> counting;
    autoplay::BotOptions options;
    options.finds = 2;
    const Played played = PlayHeadless(
        FreshFolder("allocations"), 17, options, 60 * 60 * 5, {},
        [&](autoplay::Bot& bot) -> autoplay::PointerSource& { return counting.emplace(bot); });
    ASSERT_EQ(played.sales.size(), 2u);
    ASSERT_TRUE(counting);
    EXPECT_GT(counting->frames, 3000);
    // A handful of frames in thousands: the first look at a new scene, and the engine's own
    // queues and caches (the pointer queue, the event system's draw list) filling on first
    // use. Per frame, nothing.
    EXPECT_LE(counting->framesThatAllocated, 6);
}

}  // namespace
}  // namespace e2e
