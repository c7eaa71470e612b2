#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessLoop.h"
#include "autoplay/Bot.h"
#include "autoplay/PointerSource.h"
#include "content/FindsCatalogue.h"
#include "render/AllocationCounter.h"

namespace e2e {

// A folder of its own for each call, under this test process's temporary folder
// (app::test::ProcessFolder: removed with everything in it when the process ends).
std::filesystem::path FreshFolder(const std::string& name);

// The shipped catalogue of finds, read once.
const content::FindsCatalogue& Catalogue();
const content::FindDefinition* FindNamed(const std::string& name);

// What a headless run of the bot did.
struct Played {
    app::HeadlessRun run;
    std::vector<autoplay::Sale> sales;
    int throws = 0;
    int misses = 0;
    std::string stuck;
    int loadsAtStart = 0;  // scene loads before the bot's first frame
    int loadsAtEnd = 0;
    std::string errors;  // error lines of the engine's log
};

// Plays the harbour headless as the game does with --headless --autoplay (the app's
// services on `dataDirectory`, the shipped assets, a 720 x 1280 screen), with the bot's
// `options` and the run's `seed`, for at most `frameLimit` frames. `wrap` may put a sink
// between the bot and the engine, `around` a source around the bot (which plays then);
// `startStage` opens play there, as --start-stage does.
using SourceAround = std::function<autoplay::PointerSource&(autoplay::Bot& bot)>;
Played PlayHeadless(const std::filesystem::path& dataDirectory, std::uint64_t seed,
                    autoplay::BotOptions options, std::uint64_t frameLimit,
                    autoplay::SinkWrapper wrap = {}, const SourceAround& around = {},
                    std::optional<int> startStage = {});

// Calls of the global operator new made by this test program so far.
using render::test::AllocationCount;

// The whole contents of a file ("" when there is none).
std::string ReadFile(const std::filesystem::path& path);

}  // namespace e2e
