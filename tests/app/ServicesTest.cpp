/*
 * Follows a run's saved files from the options to the disk. ResolveDataDirectory turns the options
 * into a DataLocation, InstallFileServices gives an engine settings and analytics that write
 * there, and CreateEngine builds a seeded engine with these in place. When the location can't be
 * used, or saving is off, changed settings still hold for the run in memory. An unusable location
 * is also reported to the log and to the callback, if one is given.
 */
#include "app/Services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/Log.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Saving = engine::FileSettingsStore::Saving;

// Removes the directory without creating it, so a test can tell whether the code under test made
// it.
fs::path FreshDirectory(const std::string& name) {
    const fs::path dir = fs::path(testing::TempDir()) / ("seafinds-app-" + name);
    fs::remove_all(dir);
    return dir;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fills in the path alone; named and problem keep their defaults.
DataLocation At(const fs::path& path) {
    DataLocation location;
    location.path = path;
    return location;
}

// Sets HOME for the test and puts it back afterwards.
class ScopedHome {
public:
    explicit ScopedHome(const std::string& home) {
        // Copied into a string, because the setenv below may invalidate the memory getenv points
        // to.
        if (const char* value = std::getenv("HOME")) saved_ = value;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() {
        if (saved_) {
            ::setenv("HOME", saved_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }

private:
    // Empty when HOME was not set, which differs from a HOME set to "": the destructor unsets the
    // first and restores the second.
    std::optional<std::string> saved_;
};

TEST(Services, TheDataDirectoryIsTheOptionWithItsHomeExpandedElseTheDefault) {
    AppOptions options;
    const DataLocation byDefault = ResolveDataDirectory(options);
    EXPECT_FALSE(byDefault.named);
    // Compared before ScopedHome changes HOME, so both lookups see the same environment.
    EXPECT_EQ(byDefault.path, engine::DefaultDataDirectory("seafinds").path);

    const fs::path base = FreshDirectory("resolve");
    fs::create_directories(base / "home");
    const ScopedHome home((base / "home").string());
    struct Case {
        const char* given;
        fs::path expected;
    };
    // A tilde stands for the home directory only when it is the whole path or is followed by a
    // slash, so "~/saves" becomes base/home/saves while "~other/saves" stays as given.
    const Case cases[] = {
        {"~/saves", base / "home" / "saves"},
        {"~", base / "home"},
        {"relative/saves", "relative/saves"},
        {"~other/saves", "~other/saves"},
    };
    for (const Case& c : cases) {
        options.dataDirectory = c.given;
        const DataLocation named = ResolveDataDirectory(options);
        EXPECT_TRUE(named.named) << c.given;
        EXPECT_EQ(named.path, c.expected) << c.given;
        EXPECT_EQ(named.problem, "") << c.given;
    }
    EXPECT_FALSE(fs::exists(base / "home" / "saves"));  // looking creates nothing

    std::ofstream(base / "home" / "a-file") << "x";
    // The problem must name the expanded path, which is where the file actually is, and not the
    // text with the tilde.
    options.dataDirectory = "~/a-file";
    EXPECT_THAT(ResolveDataDirectory(options).problem,
                HasSubstr("'" + (base / "home" / "a-file").string() + "' is a file"));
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
    // Neither this directory nor its parent exists yet, so the first write has to create both
    // levels.
    const fs::path dir = FreshDirectory("services") / "nested";
    {
        // Destroyed at the end of the block, so the files are read as a finished run leaves them.
        engine::Engine engine;
        InstallFileServices(engine, At(dir), Saving::On);
        // A step with no setting changed and no event sent must not touch the disk.
        engine.Step(1.0f / 60.0f);
        EXPECT_FALSE(fs::exists(dir));  // made by the first write
        engine.Settings().SetInt("Money", 125);
        engine.Analytics().CustomEvent("Stage Started", {{"Stage", 1}});
    }
    EXPECT_EQ(nlohmann::json::parse(ReadAll(dir / "settings.json")),
              nlohmann::json({{"Money", 125}}));
    // Matched as text from position 0, so the order of the keys and the space after each colon are
    // part of what is checked, unlike the settings, which are parsed.
    const std::string analytics = ReadAll(dir / "analytics.jsonl");
    EXPECT_EQ(analytics.find("{\"kind\": \"custom\", \"name\": \"Stage Started\""), 0u)
        << analytics;
    // The line break lets the next event start on a line of its own, as a .jsonl file needs.
    EXPECT_EQ(analytics.back(), '\n');

    // The next run reads what the last one kept.
    engine::Engine again;
    InstallFileServices(again, At(dir), Saving::On);
    EXPECT_EQ(again.Settings().GetInt("Money"), 125);
}

TEST(Services, WithSavingOffTheSettingsAreReadAndNothingIsWritten) {
    const fs::path dir = FreshDirectory("saving-off");
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{\"Money\": 9}";
    engine::Engine engine;
    InstallFileServices(engine, At(dir), Saving::Off);
    EXPECT_EQ(engine.Settings().GetInt("Money"), 9);
    engine.Settings().SetInt("Money", 10);
    engine.Analytics().CustomEvent("Stage Started", {{"Stage", 1}});
    EXPECT_EQ(engine.Settings().GetInt("Money"), 10);
    // Comparing the raw text also catches a rewrite that kept the value 9 but changed the spacing.
    EXPECT_EQ(ReadAll(dir / "settings.json"), "{\"Money\": 9}");
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));
}

TEST(Services, AnUnusableDataDirectoryIsReportedAndPlayGoesOn) {
    const fs::path base = FreshDirectory("blocked");
    fs::create_directories(base);
    const fs::path blocker = base / "file";
    std::ofstream(blocker) << "not a directory";

    engine::Engine engine;
    auto sink = std::make_unique<engine::RecordingLogSink>();
    // Bound before the move; the recorder itself stays where it is on the heap, now owned by the
    // engine's log.
    engine::RecordingLogSink& lines = *sink;
    engine.Log().SetSink(std::move(sink));
    std::vector<std::string> unsaved;
    // A directory can't be made below a regular file, whatever rights the test runs with, so this
    // fails everywhere without changing permissions.
    InstallFileServices(engine, At(blocker / "data"), Saving::On,
                        [&](const std::string& reason) { unsaved.push_back(reason); });
    engine.Settings().SetInt("Money", 5);
    engine.Analytics().CustomEvent("Stage Started", {});
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(engine.Settings().GetInt("Money"), 5);
    EXPECT_TRUE(lines.Contains("settings"));
    EXPECT_TRUE(lines.Contains("analytics"));
    // Settings and analytics each leave a line in the log, but the callback hears of the shared
    // cause only once.
    ASSERT_EQ(unsaved.size(), 1u);
    EXPECT_THAT(unsaved[0], HasSubstr("is a file, not a directory"));
    EXPECT_EQ(ReadAll(blocker), "not a directory");
}

TEST(Services, WithNowhereToKeepFilesPlayGoesOnInMemory) {
    engine::Engine engine;
    auto sink = std::make_unique<engine::RecordingLogSink>();
    engine::RecordingLogSink& lines = *sink;
    engine.Log().SetSink(std::move(sink));
    // Has a problem and no path. The callback gets the reason word for word, while the log line
    // adds what it means for progress.
    DataLocation nowhere;
    nowhere.problem = "no home directory";
    std::vector<std::string> unsaved;
    InstallFileServices(engine, nowhere, Saving::On,
                        [&](const std::string& reason) { unsaved.push_back(reason); });
    engine.Settings().SetInt("Money", 5);
    EXPECT_EQ(engine.Settings().GetInt("Money"), 5);
    EXPECT_EQ(unsaved, std::vector<std::string>{"no home directory"});
    EXPECT_TRUE(lines.Contains("no home directory; progress is kept in memory only"));
}

TEST(Services, TheRunsEngineIsSeededAndKeepsItsFilesInTheDataDirectory) {
    AppOptions options;
    options.seed = 7;
    const fs::path dir = FreshDirectory("engine");
    const auto engine = CreateEngine(options, At(dir));
    EXPECT_EQ(engine->Rng().InitialSeed(), 7u);
    engine->Settings().SetInt("Stage", 2);
    engine->Analytics().LevelStarted({});
    // The engine is still alive here, so the files come from the calls above and not from its
    // destruction.
    EXPECT_TRUE(fs::exists(dir / "settings.json"));
    EXPECT_TRUE(fs::exists(dir / "analytics.jsonl"));

    // A screenshot's engine saves nothing.
    options.screenshotPath = "shot.png";
    // The location is as usable as the one before, so its absence at the end shows that the
    // screenshot path alone turned saving off.
    const fs::path shotDir = FreshDirectory("engine-shot");
    const auto shot = CreateEngine(options, At(shotDir));
    shot->Settings().SetInt("Stage", 2);
    shot->Analytics().LevelStarted({});
    EXPECT_FALSE(fs::exists(shotDir));
}

}  // namespace
}  // namespace app
