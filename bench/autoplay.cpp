// The whole game played by the bot, headless, as `seafinds --headless --autoplay` plays it:
//   WholeScene       one harbour from the first throw to the reload after the last sale;
//                    game seconds per wall second ("x_real_time"; the target is 500 or
//                    more on one core) and the process's peak resident memory after it
//                    ("peak_rss_mb"; the target is under 100).
//   FrameCostByStage one whole harbour with every engine step timed and put down to the
//                    stage that ran: the median and the worst step of each stage in
//                    microseconds (the target is under 500 everywhere), and the bot's own
//                    look and act before each frame.
// Run it as build/bench/bench_autoplay (single threaded; the game uses one core).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux gives kilobytes
}

void WholeScene(benchmark::State& state) {
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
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
        const app::HeadlessRun run =
            app::RunHeadless(*engine, kFrameLimit, kWidth, kHeight, never, hooks);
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
    std::array<std::vector<double>, kStages.size()> steps;
    std::vector<double> looks;
    for (auto& s : steps) s.reserve(30000);
    looks.reserve(40000);
    for (auto _ : state) {
        const std::unique_ptr<engine::Engine> engine = Started(3);
        autoplay::BotOptions options;
        options.seed = 3;
        autoplay::Bot bot(options);
        autoplay::EngineSink sink(*engine);
        for (std::uint64_t frame = 0; frame < kFrameLimit && !bot.Done(); ++frame) {
            const Clock::time_point before = Clock::now();
            bot.BeforeFrame(*engine, engine->GetTime().frameCount, sink);
            const Clock::time_point looked = Clock::now();
            engine->Step(app::kFixedFrameSeconds);
            const Clock::time_point stepped = Clock::now();
            looks.push_back(std::chrono::duration<double, std::micro>(looked - before).count());
            const auto at = std::find(kStages.begin(), kStages.end(), bot.CurrentStage());
            if (at == kStages.end()) continue;
            steps[static_cast<std::size_t>(at - kStages.begin())].push_back(
                std::chrono::duration<double, std::micro>(stepped - looked).count());
        }
    }
    const auto median = [](std::vector<double>& v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    for (std::size_t i = 0; i < kStages.size(); ++i) {
        const std::string name = autoplay::ToString(kStages[i]);
        std::vector<double>& v = steps[i];
        const double worst = v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
        state.counters[name + "_median_us"] = median(v);
        state.counters[name + "_worst_us"] = worst;
    }
    const double worstLook = looks.empty() ? 0.0 : *std::max_element(looks.begin(), looks.end());
    state.counters["bot_median_us"] = median(looks);
    state.counters["bot_worst_us"] = worstLook;
}
BENCHMARK(FrameCostByStage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
