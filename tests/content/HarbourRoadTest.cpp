// The road of a find, played through pointer events alone: thrown for, pulled in,
// chiselled, washed, bathed, scraped and sold, the way a player's finger would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "HarbourFixture.h"
#include "HarbourPlay.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "engine/services/Sound.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/SceneCheck.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"
#include "game/stages/Electrolyzing.h"
#include "game/trading/SpeechBubble.h"
#include "game/trading/Trading.h"

namespace content::test {
namespace {

using engine::Vec2;

constexpr float kStageLimitSeconds = 90.0f;

// Rows of a zig-zag over a box of the screen, pressed all along, until the stage that
// ran stops; then the finger lifts. Returns the game seconds of the work, or none.
std::optional<float> Sweep(Harbour& harbour, int stage, Vec2 corner, Vec2 size, int rows,
                           float rowSeconds) {
    return SweepUntil(
        harbour, corner, size, rows, rowSeconds, [&] { return !Only(harbour, stage); },
        kStageLimitSeconds);
}

// The bath: dips the find, watches the arrow and takes the find out inside the perfect
// window. Returns the seconds from the first touch to the hand-over, or none.
std::optional<float> Bathe(Harbour& harbour) {
    auto& bath = harbour.StageAs<game::Electrolyzing>(kElectrolyzing);
    const float w = static_cast<float>(harbour.Width());
    const float h = static_cast<float>(harbour.Height());
    const double start = harbour.engine.GetTime().time;
    Finger finger(harbour);
    finger.Press({w * 0.5f, h * 0.6f});
    finger.Glide({w * 0.5f, h * 0.3f}, 0.5f);
    if (!StepUntil(
            harbour, [&] { return bath.progress >= bath.perfectProgress + 0.05f; }, 30.0f)) {
        return std::nullopt;
    }
    finger.Glide({w * 0.5f, h * 0.6f}, 0.3f);
    finger.Lift();
    EXPECT_EQ(std::string(bath.Evaluate()), "Perfect");
    if (!StepUntil(
            harbour, [&] { return !Only(harbour, kElectrolyzing); }, 10.0f))
        return std::nullopt;
    return static_cast<float>(harbour.engine.GetTime().time - start);
}

// Presses the bubble's three buttons as each comes; `price` gets what the sale pays. After
// the last find of the harbour there is no third button: the harbour loads afresh (and
// the stage and its bubble are gone with the old scene).
std::optional<float> Sell(Harbour& harbour, int& price) {
    const int loads = harbour.engine.SceneLoadCount();
    const auto reloaded = [&] { return harbour.engine.SceneLoadCount() != loads; };
    const double start = harbour.engine.GetTime().time;
    for (int button = 0; button < 3; ++button) {
        const engine::Ref<game::Trading> trading = harbour.StageAs<game::Trading>(kTrading);
        const engine::Ref<engine::Node> node =
            *trading->speechBubble->buttons[static_cast<std::size_t>(button)];
        const auto shown = [&] {
            return trading && trading->AwaitedButton() == button && node->ActiveInHierarchy() &&
                   node->GetTransform().LocalScale().x == 1.0f;
        };
        if (!StepUntil(
                harbour, [&] { return reloaded() || shown(); }, 10.0f))
            return std::nullopt;
        if (reloaded()) break;
        if (button == 1) price = trading->Price();
        const Vec2 centre = node->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        Finger(harbour).Tap(centre, 0.1f);
    }
    if (!StepUntil(
            harbour, [&] { return Only(harbour, kThrowing); }, 10.0f))
        return std::nullopt;
    return static_cast<float>(harbour.engine.GetTime().time - start);
}

struct Road {
    bool sold = false;
    int price = 0;  // what the sale paid
    float pullSeconds = 0.0f;
    std::array<float, 6> stageSeconds{};  // by controller index; 0 for a stage skipped
};

// The swipe that catches find `index`, found once for the whole test program.
const Swipe& SwipeFor(int index) {
    static std::vector<std::optional<Swipe>> swipes(ShippedCatalogue().finds.size());
    std::optional<Swipe>& swipe = swipes.at(static_cast<std::size_t>(index));
    if (!swipe) {
        Harbour layout;
        const engine::Vec3 lies = layout.Find(index)->GetTransform().Position();
        swipe = AimAt({lies.x, lies.z});
        EXPECT_TRUE(swipe.has_value()) << "no swipe reaches find " << index;
        if (!swipe) swipe = Swipe{};
    }
    return *swipe;
}

// In a harbour waiting for a throw: throws for find `index`, pulls it in by brisk tapping
// (four taps a second) and plays every stage of its road with a steady finger until it is
// sold and the throwing stage waits again.
Road PlayRoad(Harbour& harbour, int index) {
    Road road;
    const float w = static_cast<float>(harbour.Width());
    const float h = static_cast<float>(harbour.Height());
    auto& throwing = harbour.StageAs<game::Throwing>(kThrowing);
    EXPECT_TRUE(ThrowAndLand(harbour, SwipeFor(index)).has_value());
    EXPECT_TRUE(StepUntil(
        harbour, [&] { return throwing.CurrentPhase() == game::Throwing::Phase::Pulling; }, 2.0f));
    const game::CollectableObject* find = harbour.Find(index);
    EXPECT_EQ(throwing.magnet->currentObject.Get(), find);
    if (find == nullptr || throwing.magnet->currentObject.Get() != find) return road;

    Finger finger(harbour);
    const double pullStart = harbour.engine.GetTime().time;
    while (throwing.CurrentPhase() == game::Throwing::Phase::Pulling &&
           harbour.engine.GetTime().time - pullStart < 20.0) {
        finger.Tap({w * 0.5f, h * 0.3f}, 0.25f - 2.0f * kFrame);
    }
    road.pullSeconds = static_cast<float>(harbour.engine.GetTime().time - pullStart);

    for (;;) {
        const bool next = StepUntil(
                              harbour, [&] { return !Only(harbour, kThrowing); }, 10.0f)
                              .has_value();
        EXPECT_TRUE(next);
        if (!next) return road;
        const std::vector<int> running = harbour.RunningStages();
        EXPECT_EQ(running.size(), 1u);
        if (running.size() != 1) return road;
        const int stage = running[0];
        harbour.StepSeconds(0.5f);  // the flash fades out; then the stage listens
        std::optional<float> seconds;
        switch (stage) {
            case kChiseling:
                seconds =
                    Sweep(harbour, stage, {w * 0.17f, h * 0.25f}, {w * 0.66f, h * 0.44f}, 6, 1.5f);
                break;
            case kCleaning:
                seconds =
                    Sweep(harbour, stage, {w * 0.1f, h * 0.3f}, {w * 0.8f, h * 0.45f}, 6, 1.8f);
                break;
            case kElectrolyzing:
                seconds = Bathe(harbour);
                break;
            case kScraping:
                seconds =
                    Sweep(harbour, stage, {w * 0.85f, h * 0.3f}, {-w * 0.66f, h * 0.42f}, 7, 1.5f);
                break;
            case kTrading:
                seconds = Sell(harbour, road.price);
                break;
            default:
                ADD_FAILURE() << "stage " << stage << " came up again";
                return road;
        }
        EXPECT_TRUE(seconds.has_value()) << "stage " << stage << " never completed";
        if (!seconds) return road;
        road.stageSeconds[static_cast<std::size_t>(stage)] = *seconds;
        if (stage == kTrading) break;
    }
    road.sold = true;
    return road;
}

// Starts of `cue`'s loop among the calls.
int LoopStarts(const engine::RecordingSound& sound, engine::SoundCue cue) {
    int starts = 0;
    for (const engine::RecordingSound::Entry& entry : sound.Calls()) {
        if (entry.call == engine::RecordingSound::Call::StartLoop && entry.cue == cue) ++starts;
    }
    return starts;
}

// The road of `find` was heard in the harbour: the throw, the catch and the sale always,
// each stage it goes through by its own sounds and each one it skips not at all; at the
// end only the sea is held.
void ExpectEveryStageHeard(const engine::RecordingSound& sound, const FindDefinition& find) {
    using engine::SoundCue;
    for (const SoundCue cue :
         {SoundCue::Throw, SoundCue::Splash, SoundCue::ReelClick, SoundCue::Catch,
          SoundCue::CustomerBlip, SoundCue::UiClick, SoundCue::CoinCount}) {
        EXPECT_GT(sound.PlayCount(cue), 0) << engine::ToString(cue);
    }
    const auto goesThrough = [&](const char* stage) {
        for (std::size_t k = 0; k < kStages.size(); ++k) {
            if (std::string(kStages[k].name) == stage) return find.stages[k].enabled;
        }
        ADD_FAILURE() << "no stage " << stage;
        return false;
    };
    EXPECT_EQ(sound.PlayCount(SoundCue::ChiselStrike) > 0, goesThrough("Chiseling"));
    EXPECT_EQ(sound.PlayCount(SoundCue::MudBreak) > 0, goesThrough("Chiseling"));
    EXPECT_EQ(LoopStarts(sound, SoundCue::Spray) > 0, goesThrough("Cleaning"));
    EXPECT_EQ(LoopStarts(sound, SoundCue::Bubbles) > 0, goesThrough("Electrolyzing"));
    EXPECT_EQ(LoopStarts(sound, SoundCue::BathHum) > 0, goesThrough("Electrolyzing"));
    // The finger takes the find out in the perfect window.
    EXPECT_EQ(sound.PlayCount(SoundCue::ChimePerfect), goesThrough("Electrolyzing") ? 1 : 0);
    EXPECT_EQ(sound.PlayCount(SoundCue::ChimeGoodEnough), 0);
    EXPECT_EQ(sound.PlayCount(SoundCue::Scrape) > 0, goesThrough("Scraping"));
    EXPECT_EQ(sound.LoopsRunning(), 1);
    EXPECT_TRUE(sound.LoopRunning(SoundCue::SeaAmbience));
}

TEST(HarbourRoad, EveryFindGoesFromTheSeaToTheCustomerByPointerAlone) {
    const std::vector<FindDefinition>& finds = ShippedCatalogue().finds;
    for (std::size_t i = 0; i < finds.size(); ++i) {
        SCOPED_TRACE(finds[i].name);
        Harbour harbour;
        harbour.Step();
        const Road road = PlayRoad(harbour, static_cast<int>(i));
        ASSERT_TRUE(road.sold);
        // Every stage a find goes through was played; none it skips came up.
        for (std::size_t k = 1; k + 1 < kStages.size(); ++k) {
            const int stage = kStages[k].index;
            EXPECT_EQ(road.stageSeconds[static_cast<std::size_t>(stage)] > 0.0f,
                      finds[i].stages[k].enabled)
                << kStages[k].name;
        }
        EXPECT_EQ(harbour.Find(static_cast<int>(i)), nullptr) << "the sold find is gone";
        // The first find of a load is the one the customer wants: twice its value.
        EXPECT_EQ(road.price, 2 * finds[i].value);
        EXPECT_EQ(harbour.GetManager().money, 2 * finds[i].value);
        EXPECT_EQ(harbour.Settings().GetInt("Level"), 1);
        EXPECT_EQ(harbour.Errors(), std::vector<std::string>{});
        ExpectEveryStageHeard(harbour.Sound(), finds[i]);
        std::printf(
            "%-14s pull %4.1f  chisel %4.1f  wash %4.1f  bath %4.1f  scrape %4.1f  sell %4.1f\n",
            finds[i].name.c_str(), road.pullSeconds, road.stageSeconds[kChiseling],
            road.stageSeconds[kCleaning], road.stageSeconds[kElectrolyzing],
            road.stageSeconds[kScraping], road.stageSeconds[kTrading]);
    }
}

// A find that goes from the sea straight to the spatula: the catch is carried from the
// rod to the workshop's bench, where the spatula reaches it.
TEST(HarbourRoad, AFindScrapedStraightFromTheSeaIsScrapedAtTheBench) {
    constexpr int kKey = 3;  // the iron key: no mud, washed, bathed and scraped
    std::vector<FindBlueprint> finds = ShippedBlueprints();
    ASSERT_EQ(finds[kKey].name, "Iron key");
    for (const Stage skipped : {Stage::Chiseling, Stage::Cleaning, Stage::Electrolyzing}) {
        finds[kKey].stages[static_cast<std::size_t>(skipped)].enabled = false;
    }
    Harbour harbour(finds, {});
    EXPECT_EQ(game::CheckScene(harbour.engine), std::vector<std::string>{});
    harbour.Step();
    const Road road = PlayRoad(harbour, kKey);
    ASSERT_TRUE(road.sold);
    EXPECT_GT(road.stageSeconds[kScraping], 0.0f);
    EXPECT_EQ(road.stageSeconds[kChiseling] + road.stageSeconds[kCleaning] +
                  road.stageSeconds[kElectrolyzing],
              0.0f);
    EXPECT_EQ(harbour.Errors(), std::vector<std::string>{});
}

// Find after find until the harbour is empty: then it fills up again, and the money and
// the counters carry over.
TEST(HarbourRoad, SellingEveryFindLoadsTheHarbourAfresh) {
    const std::vector<FindDefinition>& finds = ShippedCatalogue().finds;
    Harbour harbour;
    harbour.Step();
    const int loads = harbour.engine.SceneLoadCount();
    int earned = 0;
    for (std::size_t i = 0; i < finds.size(); ++i) {
        SCOPED_TRACE(finds[i].name);
        ASSERT_EQ(harbour.engine.SceneLoadCount(), loads) << "loaded again too early";
        const Road road = PlayRoad(harbour, static_cast<int>(i));
        ASSERT_TRUE(road.sold);
        EXPECT_TRUE(road.price == finds[i].value || road.price == 2 * finds[i].value);
        earned += road.price;
    }
    EXPECT_EQ(harbour.engine.SceneLoadCount(), loads + 1);
    harbour.Step();
    for (std::size_t i = 0; i < finds.size(); ++i) {
        EXPECT_NE(harbour.Find(static_cast<int>(i)), nullptr) << finds[i].name << " is back";
    }
    EXPECT_EQ(harbour.RunningStages(), std::vector<int>{kThrowing});
    EXPECT_EQ(harbour.GetManager().money, earned);
    EXPECT_EQ(harbour.Settings().GetInt("Money"), earned);
    EXPECT_EQ(harbour.Settings().GetInt("Level"), static_cast<int>(finds.size()));
    EXPECT_EQ(harbour.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace content::test
