/*
 * Runs the game in process, without a window, with a bot as the player, and hands back what
 * happened as plain values. PlayHeadless builds the app options, picks the scenes, creates and
 * starts the engine, then runs the frame loop with the bot, or a source wrapped around it, as the
 * pointer input. The sales, throws and load counts are read out before bot and engine go away. The
 * other functions give the tests their folders, the shipped catalogue and file contents to check
 * against.
 */
#include "Autoplayed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "app/AppOptions.h"
#include "app/Scenes.h"
#include "app/Services.h"
#include "app/TestFolder.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Log.h"

namespace e2e {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(SEAFINDS_SOURCE_DIR) / "assets";

// Keeps the error lines, and passes warnings and errors on to standard error.
class ErrorLines final : public engine::ILogSink {
public:
    // Holds a reference, so the string must outlive the sink; PlayHeadless declares played before
    // the engine that owns the sink.
    explicit ErrorLines(std::string& errors) : errors_(errors) {}
    void Write(engine::LogLevel level, std::string_view line) override {
        if (level == engine::LogLevel::Error) errors_ += std::string(line) + "\n";
        if (level >= engine::LogLevel::Warning) {
            // A string_view need not end in a null character, so the length is passed along.
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        }
    }

private:
    std::string& errors_;
};

}  // namespace

std::filesystem::path FreshFolder(const std::string& name) {
    static int made = 0;
    const std::filesystem::path folder =
        app::test::ProcessFolder() / (name + "-" + std::to_string(++made));
    std::filesystem::create_directories(folder);
    return folder;
}

const content::FindsCatalogue& Catalogue() {
    static const content::FindsCatalogue catalogue = [] {
        content::CatalogueResult loaded = content::LoadFindsCatalogue(kAssets / "finds.json");
        if (!loaded.catalogue) {
            ADD_FAILURE() << "the shipped catalogue does not load";
            // Without a catalogue there is nothing to return a reference to, so the process stops
            // here.
            std::abort();
        }
        return *loaded.catalogue;
    }();
    return catalogue;
}

const content::FindDefinition* FindNamed(const std::string& name) {
    for (const content::FindDefinition& find : Catalogue().finds) {
        if (find.name == name) return &find;
    }
    return nullptr;
}

Played PlayHeadless(const std::filesystem::path& dataDirectory, std::uint64_t seed,
                    autoplay::BotOptions options, std::uint64_t frameLimit,
                    autoplay::SinkWrapper wrap, const SourceAround& around,
                    std::optional<int> startStage) {
    app::AppOptions app;
    app.headless = true;
    app.autoplay = true;
    app.seed = seed;
    app.dataDirectory = dataDirectory;
    app.assetsDirectory = kAssets;
    app.startStage = startStage;
    Played played;
    const app::SceneChoiceResult scenes = app::ChooseScenes(app, {});
    if (!scenes.choice) {
        ADD_FAILURE() << scenes.error;
        return played;
    }
    const app::DataLocation data = app::ResolveDataDirectory(app);
    const std::unique_ptr<engine::Engine> engine = app::CreateEngine(app, data);
    engine->Log().SetSink(std::make_unique<ErrorLines>(played.errors));
    if (!app::StartScenes(*engine, *scenes.choice)) {
        ADD_FAILURE() << "the harbour does not start:\n" << played.errors;
        return played;
    }
    // The run's seed replaces whatever seed the caller put in the options, so game and bot share
    // one.
    options.seed = seed;
    autoplay::Bot bot(options);
    autoplay::PointerHooks hooks;
    hooks.source = around ? &around(bot) : &bot;
    hooks.wrap = std::move(wrap);
    played.loadsAtStart = engine->SceneLoadCount();
    const std::atomic<int> never{0};
    played.run = app::RunHeadless(*engine, frameLimit, 720, 1280, never, hooks);
    played.loadsAtEnd = engine->SceneLoadCount();
    played.sales = bot.Sales();
    played.throws = bot.Throws();
    played.misses = bot.Misses();
    played.stuck = bot.Stuck();
    return played;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // With no file this inserts nothing and str() gives "". Binary mode keeps the bytes as they
    // are for comparisons.
    text << in.rdbuf();
    return text.str();
}

}  // namespace e2e
