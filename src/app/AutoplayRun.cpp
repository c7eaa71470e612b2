/*
 * Prepares an automatic run: WithSeed settles the seed in a copy of the options, and MakeBot
 * builds the bot from such options and a seed.
 */
#include "app/AutoplayRun.h"

#include <string>

#include "app/Services.h"

namespace app {

std::unique_ptr<autoplay::Bot> MakeBot(const AppOptions& options, std::uint64_t seed,
                                       std::FILE* out) {
    autoplay::BotOptions bot;
    bot.seed = seed;
    bot.finds = options.finds;
    bot.miss = options.autoplayMiss;
    bot.overdoBath = options.autoplayOverdo;
    auto made = std::make_unique<autoplay::Bot>(bot);
    // The handler keeps the bare `out` pointer, so the stream must stay open for as long as the
    // bot can report a sale.
    made->onSale = [out](const autoplay::Sale& sale) {
        std::fprintf(out, "%s\n", autoplay::Bot::SaleLine(sale).c_str());
        std::fflush(out);
    };
    return made;
}

AppOptions WithSeed(const AppOptions& options, void (*say)(const std::string&)) {
    AppOptions seeded = options;
    if (!seeded.seed) {
        seeded.seed = SeedFor(options);
        const std::string text = std::to_string(*seeded.seed);
        say("seed " + text + " (replay this run with --seed " + text + ")");
    }
    return seeded;
}

}  // namespace app
