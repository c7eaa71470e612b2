// The whole game played by the bot, headless, as `seafinds --headless --autoplay` plays it:
//   WholeScene       one harbour from the first throw to the reload after the last sale;
//                    game seconds per wall second ("x_real_time"; the target is 500 or
//                    more on one core), and per second of the thread's own processor time
//                    ("x_cpu_time", what one core gives when the machine is shared), and
//                    the process's peak resident memory after it ("peak_rss_mb"; the
//                    target is under 100).
//   FrameCostByStage one whole harbour (three times over, the least of each frame's three
//                    times kept) with every engine step timed and put down to the
//                    stage that ran: the median, the 99th percentile and the worst step of
//                    each stage in microseconds (the target is under 500 everywhere), the
//                    bot's own look and act before each frame, and apart from them the
//                    frame that reloads the scene after the last sale ("reload_us").
// Run it as build/bench/bench_autoplay (single threaded; the game uses one core).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessLoop.h"
#include "autoplay/Bot.h"
#include "content/AssetDirectory.h"
#include "content/FindBlueprint.h"
#include "content/FindsCatalogue.h"
#include "content/HarbourScene.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Analytics.h"
#include "engine/services/SettingsStore.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr std::uint64_t kFrameLimit = 60 * 60 * 20;

std::shared_ptr<const content::HarbourContent> Harbour() {
    static const std::shared_ptr<const content::HarbourContent> harbour = [] {
        auto made = std::make_shared<content::HarbourContent>();
        const content::CatalogueResult result = content::LoadFindsCatalogue(
            std::string(SEAFINDS_BENCH_ASSETS) + "/" + content::kCatalogueFileName);
        if (result) made->finds = content::BuildFindBlueprints(*result.catalogue);
        return made;
    }();
    return harbour;
}

std::unique_ptr<engine::Engine> Started(std::uint64_t seed) {
    auto engine = std::make_unique<engine::Engine>(seed);
    engine->SetScreenSize(kWidth, kHeight);
    engine->SetSettings(std::make_unique<engine::MemorySettingsStore>());
    engine->SetAnalytics(std::make_unique<engine::RecordingAnalytics>());
    content::StartHarbour(*engine, Harbour());
    return engine;
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux gives kilobytes
}

void WholeScene(benchmark::State& state) {
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    std::uint64_t frames = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<engine::Engine> engine = Started(seed++);
        autoplay::BotOptions options;
        options.seed = seed;
        autoplay::Bot bot(options);
        autoplay::PointerHooks hooks;
        hooks.source = &bot;
        const std::atomic<int> never{0};
        state.ResumeTiming();
        const double cpuBefore = ThreadSeconds();
        const app::HeadlessRun run =
            app::RunHeadless(*engine, kFrameLimit, kWidth, kHeight, never, hooks);
        cpuSeconds += ThreadSeconds() - cpuBefore;
        state.PauseTiming();
        if (!run.sourceDone || !bot.Stuck().empty() ||
            bot.Sales().size() != Harbour()->finds.size()) {
            state.SkipWithError("the bot did not sell the whole harbour");
            break;
        }
        gameSeconds += run.gameSeconds;
        wallSeconds += run.wallSeconds;
        frames += run.frames;
        state.ResumeTiming();
    }
    state.counters["x_real_time"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    state.counters["x_cpu_time"] = cpuSeconds > 0.0 ? gameSeconds / cpuSeconds : 0.0;
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(WholeScene)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

constexpr std::array<autoplay::Bot::Stage, 6> kStages{
    autoplay::Bot::Stage::Throwing, autoplay::Bot::Stage::Chiseling,
    autoplay::Bot::Stage::Cleaning, autoplay::Bot::Stage::Electrolyzing,
    autoplay::Bot::Stage::Scraping, autoplay::Bot::Stage::Trading};

void FrameCostByStage(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto micro = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    // Each run plays the same game (one seed), frame for frame: a frame's cost is the least
    // it took in any run, so that a moment the machine gave to another process is not
    // taken for the game's.
    std::vector<double> step;
    std::vector<double> look;
    std::vector<int> stageOf;  // index into kStages, -1 for none, -2 for the reload
    bool first = true;
    for (auto _ : state) {
        const std::unique_ptr<engine::Engine> engine = Started(3);
        autoplay::BotOptions options;
        options.seed = 3;
        autoplay::Bot bot(options);
        autoplay::EngineSink sink(*engine);
        std::size_t frame = 0;
        for (; frame < kFrameLimit && !bot.Done(); ++frame) {
            const Clock::time_point before = Clock::now();
            bot.BeforeFrame(*engine, engine->GetTime().frameCount, sink);
            const Clock::time_point looked = Clock::now();
            const int loads = engine->SceneLoadCount();
            engine->Step(app::kFixedFrameSeconds);
            const Clock::time_point stepped = Clock::now();
            const auto at = std::find(kStages.begin(), kStages.end(), bot.CurrentStage());
            int stage = at == kStages.end() ? -1 : static_cast<int>(at - kStages.begin());
            if (engine->SceneLoadCount() != loads) stage = -2;
            if (first) {
                step.push_back(micro(stepped - looked));
                look.push_back(micro(looked - before));
                stageOf.push_back(stage);
            } else if (frame < step.size()) {
                step[frame] = std::min(step[frame], micro(stepped - looked));
                look[frame] = std::min(look[frame], micro(looked - before));
            }
        }
        if (!first && frame != step.size()) {
            state.SkipWithError("the same seed played another game");
            return;
        }
        first = false;
    }
    const auto share = [](std::vector<double> v, double part) {
        if (v.empty()) return 0.0;
        const auto at = static_cast<std::ptrdiff_t>(static_cast<double>(v.size() - 1) * part);
        std::nth_element(v.begin(), v.begin() + at, v.end());
        return v[static_cast<std::size_t>(at)];
    };
    for (std::size_t i = 0; i < kStages.size(); ++i) {
        std::vector<double> costs;
        for (std::size_t f = 0; f < step.size(); ++f) {
            if (stageOf[f] == static_cast<int>(i)) costs.push_back(step[f]);
        }
        const std::string name = autoplay::ToString(kStages[i]);
        state.counters[name + "_median_us"] = share(costs, 0.5);
        state.counters[name + "_p99_us"] = share(costs, 0.99);
        state.counters[name + "_worst_us"] = share(costs, 1.0);
    }
    double reload = 0.0;
    for (std::size_t f = 0; f < step.size(); ++f) {
        if (stageOf[f] == -2) reload = step[f];
    }
    state.counters["bot_median_us"] = share(look, 0.5);
    state.counters["bot_worst_us"] = share(look, 1.0);
    state.counters["reload_us"] = reload;
}
BENCHMARK(FrameCostByStage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
