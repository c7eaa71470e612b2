#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/AppOptions.h"
#include "autoplay/Bot.h"

namespace app {

// The bot of a run with --autoplay, seeded with the run's seed and told --finds,
// --autoplay-miss and --autoplay-overdo; each sale is printed to `out` as a line as it
// happens (and flushed, so that a watcher sees it at once).
std::unique_ptr<autoplay::Bot> MakeBot(const AppOptions& options, std::uint64_t seed,
                                       std::FILE* out);

// The options with the run's seed fixed: --seed, or a fresh one (which `say` is given a
// line about, with the flag that replays it), so that the bot and the engine share it.
AppOptions WithSeed(const AppOptions& options, void (*say)(const std::string&));

}  // namespace app
