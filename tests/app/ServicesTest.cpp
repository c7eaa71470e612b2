#include "app/Services.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/Log.h"

namespace app {
namespace {

namespace fs = std::filesystem;

fs::path FreshDirectory(const std::string& name) {
    const fs::path dir = fs::path(testing::TempDir()) / ("seafinds-app-" + name);
    fs::remove_all(dir);
    return dir;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Services, DataDirectoryIsTheOptionElseTheDefault) {
    AppOptions options;
    EXPECT_EQ(DataDirectoryFor(options), engine::DefaultDataDirectory("seafinds"));
    options.dataDirectory = "/somewhere/else";
    EXPECT_EQ(DataDirectoryFor(options), fs::path("/somewhere/else"));
}

TEST(Services, SeedIsTheOptionElseFreshEachRun) {
    AppOptions options;
    options.seed = 42;
    EXPECT_EQ(SeedFor(options), 42u);
    options.seed.reset();
    // Two fresh 64-bit seeds colliding is a fault, not luck.
    EXPECT_NE(SeedFor(options), SeedFor(options));
}

TEST(Services, SettingsAndAnalyticsLiveInTheDataDirectory) {
    const fs::path dir = FreshDirectory("services") / "nested";
    {
        engine::Engine engine;
        InstallFileServices(engine, dir);
        engine.Settings().SetInt("Money", 125);
        engine.Step(1.0f / 60.0f);
        engine.Analytics().CustomEvent("Stage Started", {{"Stage", 1}});
    }
    EXPECT_EQ(nlohmann::json::parse(ReadAll(dir / "settings.json")),
              nlohmann::json({{"Money", 125}}));
    const std::string analytics = ReadAll(dir / "analytics.jsonl");
    EXPECT_EQ(analytics.find("{\"kind\": \"custom\", \"name\": \"Stage Started\""), 0u)
        << analytics;
    EXPECT_EQ(analytics.back(), '\n');

    // The next run reads what the last one kept.
    engine::Engine again;
    InstallFileServices(again, dir);
    EXPECT_EQ(again.Settings().GetInt("Money"), 125);
}

TEST(Services, AnUnusableDataDirectoryIsReportedAndPlayGoesOn) {
    const fs::path base = FreshDirectory("blocked");
    fs::create_directories(base);
    const fs::path blocker = base / "file";
    std::ofstream(blocker) << "not a directory";

    engine::Engine engine;
    auto sink = std::make_unique<engine::RecordingLogSink>();
    engine::RecordingLogSink& lines = *sink;
    engine.Log().SetSink(std::move(sink));
    InstallFileServices(engine, blocker / "data");
    engine.Settings().SetInt("Money", 5);
    engine.Analytics().CustomEvent("Stage Started", {});
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(engine.Settings().GetInt("Money"), 5);
    EXPECT_TRUE(lines.Contains("settings"));
    EXPECT_TRUE(lines.Contains("analytics"));
}

TEST(Services, TheRunsEngineIsSeededAndKeepsItsFilesInTheDataDirectory) {
    AppOptions options;
    options.seed = 7;
    options.dataDirectory = FreshDirectory("engine");
    const auto engine = CreateEngine(options);
    EXPECT_EQ(engine->Rng().InitialSeed(), 7u);
    engine->Settings().SetInt("Stage", 2);
    EXPECT_TRUE(fs::exists(options.dataDirectory / "settings.json"));
    EXPECT_TRUE(fs::exists(options.dataDirectory / "analytics.jsonl"));
}

}  // namespace
}  // namespace app
