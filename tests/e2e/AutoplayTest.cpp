// The harbour played from start to end by the bot, headless, on the app's own services.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Autoplayed.h"

namespace e2e {
namespace {

// At 60 frames to the second the product is 72,000 frames. It is a ceiling: a run that it cuts
// short shows up as sourceDone false or as too few sales.
constexpr std::uint64_t kSceneFrames = 60 * 60 * 20;  // 20 minutes of game: far more than a scene

struct Event {
    std::string kind;  // "level_started", ..., or the custom event's name
    int number = 0;    // its "Level" or "Stage"
};

// Keeps the order of the file, which ExpectEventSequence relies on. A missing file reads as empty
// text and gives no events, while a broken line or an absent key throws out of the JSON library
// and fails the test.
std::vector<Event> Events(const std::filesystem::path& folder) {
    std::vector<Event> events;
    std::istringstream lines(ReadFile(folder / "analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json event = nlohmann::json::parse(line);
        Event e;
        // Custom events all share the kind "custom", so their name is what tells a completed stage
        // from a failed one.
        e.kind = event.at("kind") == "custom" ? event.at("name").get<std::string>()
                                              : event.at("kind").get<std::string>();
        const nlohmann::json& params = event.at("params");
        // Stage is looked for first, so an event carrying both numbers counts by its stage; one
        // carrying neither throws at the Level lookup.
        e.number = params.contains("Stage") ? params.at("Stage").get<int>()
                                            : params.at("Level").get<int>();
        events.push_back(e);
    }
    return events;
}

nlohmann::json Settings(const std::filesystem::path& folder) {
    const std::string text = ReadFile(folder / "settings.json");
    // Parsing empty text would throw, so a run that wrote no settings gives an empty object, from
    // which Counter reads 0 for each key.
    return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text);
}

int Counter(const nlohmann::json& settings, const char* key) {
    return settings.contains(key) ? settings.at(key).get<int>() : 0;
}

// The stage names a find's list gives, as the bot reports them.
std::string StagesOf(const content::FindDefinition& find) {
    // Paired by position with find.stages, so the words must follow that array's order and number
    // kStageCount. A find with entries 0, 2 and 5 enabled gives "throw wash sell".
    static const char* const kWords[] = {"throw", "chisel", "wash", "bath", "scrape", "sell"};
    std::string words;
    for (std::size_t k = 0; k < content::kStageCount; ++k) {
        if (!find.stages[k].enabled) continue;
        if (!words.empty()) words += ' ';
        words += kWords[k];
    }
    return words;
}

int EnabledStages(const content::FindDefinition& find) {
    int count = 0;
    for (const content::StageEntry& entry : find.stages) count += entry.enabled ? 1 : 0;
    return count;
}

// Walks the events as the game sends them from counters `stage` and `level` (the saved
// values before the run): a start of both first; each completed stage followed by the
// next stage's start; each failed stage by the failed level; each completed level by the
// next level's start, right after its last stage's hand-over. `findStages` is the number
// of stages of each find sold, in order. A reload of the scene starts both again at the
// same numbers.
void ExpectEventSequence(const std::vector<Event>& events, int stage, int level,
                         const std::vector<int>& findStages, int failures) {
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, "level_started");
    EXPECT_EQ(events[0].number, level + 1);
    EXPECT_EQ(events[1].kind, "Stage Started");
    EXPECT_EQ(events[1].number, stage + 1);
    // s and l are the numbers of the stage and level in play, one above the saved counters: with
    // stage 6 and level 1 saved, the run must open with level_started 2 and Stage Started 7.
    int s = stage + 1;
    int l = level + 1;
    int stagesOfThisFind = 0;
    std::size_t finds = 0;
    int failed = 0;
    for (std::size_t i = 2; i < events.size(); ++i) {
        const Event& e = events[i];
        SCOPED_TRACE("event " + std::to_string(i) + ": " + e.kind + " " + std::to_string(e.number));
        // Null at the last event. In the branches that need a partner, ASSERT_NE leaves this
        // function before next is read, though the calling test carries on.
        const Event* next = i + 1 < events.size() ? &events[i + 1] : nullptr;
        if (e.kind == "Stage Completed") {
            EXPECT_EQ(e.number, s);
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->kind, "Stage Started");
            EXPECT_EQ(next->number, s + 1);
            ++s;
            ++stagesOfThisFind;
            // The partner event has been checked here, so it is stepped over. A Stage Started that
            // reaches the loop head by itself therefore lands in the last branch as misplaced.
            ++i;
        } else if (e.kind == "Stage Failed") {
            EXPECT_EQ(e.number, s);
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->kind, "level_failed");
            EXPECT_EQ(next->number, l);
            EXPECT_EQ(stagesOfThisFind, 0) << "a failed throw in the middle of a find";
            // Neither s nor l moves: after a failed throw the same numbers stay in play, so the
            // next completed stage must still be s.
            ++failed;
            ++i;
        } else if (e.kind == "level_completed") {
            EXPECT_EQ(e.number, l);
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->kind, "level_started");
            EXPECT_EQ(next->number, l + 1);
            ASSERT_LT(finds, findStages.size()) << "more finds completed than sold";
            // The stages counted since the last sale must be those of the find sold now. For a
            // find of three stages from zero counters, completions 1, 2 and 3 come before
            // level_completed 1, and s is then 4.
            EXPECT_EQ(stagesOfThisFind, findStages[finds]);
            ++finds;
            stagesOfThisFind = 0;
            ++l;
            ++i;
        } else if (e.kind == "level_started") {
            // The reloaded scene's start: the same numbers again.
            EXPECT_EQ(e.number, l);
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->kind, "Stage Started");
            EXPECT_EQ(next->number, s);
            ++i;
        } else {
            ADD_FAILURE() << "an event out of its place";
        }
    }
    // The loop stops at a find too many; this catches one too few.
    EXPECT_EQ(finds, findStages.size());
    EXPECT_EQ(failed, failures);
}

TEST(Autoplay, AWholeSceneFromNothingSellsEveryFindAndReloadsOnce) {
    const std::filesystem::path folder = FreshFolder("scene");
    const Played played = PlayHeadless(folder, 21, {}, kSceneFrames);
    EXPECT_TRUE(played.run.sourceDone) << "the bot did not finish in " << kSceneFrames << " frames";
    EXPECT_EQ(played.stuck, "");
    EXPECT_EQ(played.run.faults, 0u);
    EXPECT_EQ(played.errors, "");
    EXPECT_EQ(played.loadsAtEnd, played.loadsAtStart + 1);

    // Every find of the scene sold once, through the stages its list names, at the
    // trading rule's price.
    const std::vector<content::FindDefinition>& finds = Catalogue().finds;
    // Equal counts here, with every name known and none seen twice below, together prove that
    // every find was sold once.
    ASSERT_EQ(played.sales.size(), finds.size());
    int stages = 0;
    int money = 0;
    std::vector<int> findStages;
    std::vector<std::string> sold;
    for (const autoplay::Sale& sale : played.sales) {
        SCOPED_TRACE(sale.name);
        const content::FindDefinition* find = FindNamed(sale.name);
        ASSERT_NE(find, nullptr);
        EXPECT_EQ(std::count(sold.begin(), sold.end(), sale.name), 0) << "sold twice";
        sold.push_back(sale.name);
        EXPECT_EQ(sale.stages, StagesOf(*find));
        EXPECT_EQ(sale.price, sale.wanted ? 2 * find->value : find->value);
        // Only a bath earns a rating; a find without that stage is sold with "-".
        EXPECT_EQ(sale.rating, find->Enabled(content::Stage::Electrolyzing) ? "Perfect" : "-");
        EXPECT_GT(sale.gameSeconds, 0.0);
        stages += EnabledStages(*find);
        findStages.push_back(EnabledStages(*find));
        money += sale.price;
    }
    const nlohmann::json settings = Settings(folder);
    // The folder was fresh, so the counters began at 0 and must end at the totals of the sales.
    // Missed throws add nothing to them.
    EXPECT_EQ(Counter(settings, "Level"), static_cast<int>(finds.size()));
    EXPECT_EQ(Counter(settings, "Stage"), stages);
    EXPECT_EQ(Counter(settings, "Money"), money);
    ExpectEventSequence(Events(folder), 0, 0, findStages, played.misses);
}

TEST(Autoplay, AThrowThatMissesEverythingFailsTheStageAndTheLevelAndCountsNothing) {
    const std::filesystem::path folder = FreshFolder("miss");
    autoplay::BotOptions options;
    options.miss = true;
    const Played played = PlayHeadless(folder, 4, options, 60 * 60);
    EXPECT_TRUE(played.run.sourceDone);
    EXPECT_EQ(played.throws, 1);
    EXPECT_EQ(played.misses, 1);
    EXPECT_TRUE(played.sales.empty());
    EXPECT_EQ(played.errors, "");
    const nlohmann::json settings = Settings(folder);
    EXPECT_EQ(Counter(settings, "Level"), 0);
    EXPECT_EQ(Counter(settings, "Stage"), 0);
    EXPECT_EQ(Counter(settings, "Money"), 0);
    const std::vector<Event> events = Events(folder);
    // The two starts, then the two failures. The run ends before any further start is sent.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2].kind, "Stage Failed");
    EXPECT_EQ(events[2].number, 1);
    EXPECT_EQ(events[3].kind, "level_failed");
    EXPECT_EQ(events[3].number, 1);
}

TEST(Autoplay, TakenOutOfTheBathPastTheWindowAFindIsOnlyGoodEnough) {
    autoplay::BotOptions options;
    options.finds = 3;
    options.overdoBath = true;
    const Played played = PlayHeadless(FreshFolder("overdo"), 13, options, kSceneFrames);
    ASSERT_EQ(played.sales.size(), 3u);
    int bathed = 0;
    for (const autoplay::Sale& sale : played.sales) {
        SCOPED_TRACE(sale.name);
        const content::FindDefinition* find = FindNamed(sale.name);
        ASSERT_NE(find, nullptr);
        const bool bath = find->Enabled(content::Stage::Electrolyzing);
        EXPECT_EQ(sale.rating, bath ? "Good Enough" : "-");
        bathed += bath ? 1 : 0;
    }
    // Without a bathed find among the three, the loop would only have compared "-" ratings and
    // proved nothing about the bath.
    EXPECT_GT(bathed, 0);
}

TEST(Autoplay, PlayOpenedAtALaterStageIsPlayedFromThereOn) {
    struct Case {
        // These numbers do not follow the order of play: 5 opens at the bath, yet 1 opens at the
        // scrape after it.
        int stage;  // --start-stage
        const char* stages;
    };
    // The first find through each stage is the anchor, which goes through all of them.
    const Case cases[] = {{2, "chisel wash bath scrape sell"},
                          {5, "bath scrape sell"},
                          {1, "scrape sell"},
                          {4, "sell"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        autoplay::BotOptions options;
        options.finds = 1;
        const Played played =
            PlayHeadless(FreshFolder("later"), 3, options, kSceneFrames, {}, {}, c.stage);
        ASSERT_EQ(played.sales.size(), 1u);
        EXPECT_EQ(played.sales[0].name, Catalogue().finds[0].name);
        EXPECT_EQ(played.sales[0].stages, c.stages);
        EXPECT_EQ(played.errors, "");
    }
}

TEST(Autoplay, TheSameSeedPlaysTheSameGameByteForByte) {
    autoplay::BotOptions options;
    options.finds = 2;
    std::string analytics[2];
    std::string settings[2];
    for (int run = 0; run < 2; ++run) {
        // FreshFolder numbers its folders, so the second run does not find the counters or events
        // of the first under the same name.
        const std::filesystem::path folder = FreshFolder("same");
        const Played played = PlayHeadless(folder, 77, options, kSceneFrames);
        ASSERT_EQ(played.sales.size(), 2u);
        analytics[run] = ReadFile(folder / "analytics.jsonl");
        settings[run] = ReadFile(folder / "settings.json");
    }
    // Two empty files would also be equal, so the comparison needs proof that events were written.
    EXPECT_FALSE(analytics[0].empty());
    // Frame numbers and game times only: nothing of the wall clock is in either file.
    EXPECT_EQ(analytics[0], analytics[1]);
    EXPECT_EQ(settings[0], settings[1]);
}

TEST(Autoplay, ARestartOnTheSameDataGoesOnWithTheCountersAndTheMoney) {
    const std::filesystem::path folder = FreshFolder("restart");
    autoplay::BotOptions options;
    options.finds = 1;
    const Played first = PlayHeadless(folder, 5, options, kSceneFrames);
    ASSERT_EQ(first.sales.size(), 1u);
    const nlohmann::json before = Settings(folder);
    const std::size_t eventsBefore = Events(folder).size();

    // The same folder but another engine and seed, so the counters have to come from what the
    // first run left on disk.
    const Played second = PlayHeadless(folder, 6, options, kSceneFrames);
    ASSERT_EQ(second.sales.size(), 1u);
    const nlohmann::json after = Settings(folder);
    const content::FindDefinition* find = FindNamed(second.sales[0].name);
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(Counter(after, "Level"), Counter(before, "Level") + 1);
    EXPECT_EQ(Counter(after, "Stage"), Counter(before, "Stage") + EnabledStages(*find));
    EXPECT_EQ(Counter(after, "Money"), first.sales[0].price + second.sales[0].price);
    // The second run's events follow on from the first's counters.
    std::vector<Event> events = Events(folder);
    // The log is appended to across runs. With 10 events before the restart, the first 10 are
    // dropped and the check begins at the second run's level_started.
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(eventsBefore));
    ExpectEventSequence(events, Counter(before, "Stage"), Counter(before, "Level"),
                        {EnabledStages(*find)}, second.misses);
}

}  // namespace
}  // namespace e2e
