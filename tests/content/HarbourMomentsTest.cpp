// The road of one find drawn at the moments a player watches: the throw in the air, the
// pull, the reaction, each workshop stage half done, the bath in each of its three
// windows, the bubble with each of its buttons and the celebration. At each the find (or
// the magnet, out at sea) and the tool are on the screen; the bath reads its three
// windows apart. With SEAFINDS_TEST_PICTURES=DIR every moment is also written to DIR as
// a picture for a person to look at.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HarbourFixture.h"
#include "HarbourPlay.h"
#include "HarbourScreen.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"
#include "game/stages/Chiseling.h"
#include "game/stages/Cleaning.h"
#include "game/stages/Electrolyzing.h"
#include "game/stages/Mud.h"
#include "game/stages/OuterScrapes.h"
#include "game/stages/Scraping.h"
#include "game/trading/SpeechBubble.h"
#include "game/trading/Trading.h"

namespace content::test {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kWidth = 360;  // a phone's portrait screen at half size
constexpr int kHeight = 640;
constexpr int kAnchor = 0;  // the old anchor goes through every stage
constexpr float kLimit = 90.0f;
// The middle of the screen, where a stage shows its find.
constexpr ScreenBox kMiddle{0.2f, 0.2f, 0.8f, 0.8f};

float Luminance(Vec3 c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

class HarbourMoments : public ::testing::Test {
protected:
    HarbourMoments() : screen_(kWidth, kHeight) {}

    void SetUp() override {
        SEAFINDS_REQUIRE_GL(screen_.Context());
        ASSERT_EQ(screen_.Initialise(), "");
    }

    // Writes the moment's picture and checks that `node` shows in it (Shows).
    void Moment(Harbour& harbour, const std::string& name, engine::Node& node, ScreenBox box,
                float share) {
        screen_.Picture(harbour, name);
        Shows(harbour, name, node, box, share);
    }

    // Checks that `node` shows in `box`, over at least `share` of the screen.
    void Shows(Harbour& harbour, const std::string& name, engine::Node& node, ScreenBox box,
               float share) {
        SCOPED_TRACE(name);
        const std::size_t covered = screen_.Covered(harbour, node, box).size();
        EXPECT_GT(static_cast<float>(covered), share * kWidth * kHeight)
            << node.Name() << " is hardly seen";
    }

    // The mean colour of the find where it shows in the middle of the screen.
    Vec3 FindColour(Harbour& harbour, engine::Node& find) {
        const std::vector<std::size_t> covered = screen_.Covered(harbour, find, kMiddle, true);
        EXPECT_GT(covered.size(), static_cast<std::size_t>(kWidth * kHeight / 200));
        return HarbourScreen::MeanColour(screen_.Draw(harbour), covered);
    }

    // Waits for `stage` to be the one running and its fade to pass.
    void Enter(Harbour& harbour, int stage) {
        ASSERT_TRUE(StepUntil(
            harbour, [&] { return Only(harbour, stage); }, 10.0f))
            << "stage " << stage << " never came";
        harbour.StepSeconds(0.5f);
    }

    // The stage's celebration: the confetti flying as the stage ends.
    void Celebration(Harbour& harbour, int stage, const std::string& name) {
        engine::ParticleSystem& confetti = *harbour.GetManager().confettiEffect;
        ASSERT_TRUE(StepUntil(
            harbour, [&] { return confetti.IsAlive(); }, 5.0f))
            << "no confetti after stage " << stage;
        harbour.StepSeconds(0.3f);
        screen_.Picture(harbour, name);
        EXPECT_TRUE(confetti.IsAlive()) << "the confetti was gone at once";
    }

    HarbourScreen screen_;
};

TEST_F(HarbourMoments, TheRoadOfAFindShowsItsFindAndToolAtEveryMoment) {
    const float w = kWidth;
    const float h = kHeight;
    std::optional<Swipe> swipe;
    {
        Harbour layout;
        const Vec3 lies = layout.Find(kAnchor)->GetTransform().Position();
        swipe = AimAt({lies.x, lies.z});
    }
    ASSERT_TRUE(swipe.has_value());

    Harbour harbour({}, kWidth, kHeight, 1);
    harbour.StepSeconds(1.0f);
    engine::Node& find = harbour.Find(kAnchor)->GetNode();
    auto& throwing = harbour.StageAs<game::Throwing>(kThrowing);
    engine::Node& magnet = throwing.magnet->GetNode();
    Moment(harbour, "moment_00_aim", magnet, {}, 0.001f);

    // The throw: the magnet in the air over the sea.
    const Vec2 from{w * 0.5f, h / 7.0f};
    harbour.Down(from);
    harbour.Step();
    harbour.Move(from + harbour.Pixels(swipe->units) * 0.5f);
    harbour.Step();
    harbour.Up(from + harbour.Pixels(swipe->units));
    ASSERT_TRUE(StepUntil(
        harbour, [&] { return throwing.CurrentPhase() == game::Throwing::Phase::Flying; }, 3.0f));
    harbour.StepSeconds(0.35f);
    Moment(harbour, "moment_01_flight", magnet, {}, 0.0002f);

    // The pull: tapping brings the find in on the line.
    ASSERT_TRUE(StepUntil(
        harbour, [&] { return throwing.CurrentPhase() == game::Throwing::Phase::Pulling; }, 6.0f));
    ASSERT_EQ(throwing.magnet->currentObject.Get(), harbour.Find(kAnchor));
    Finger finger(harbour);
    for (int tap = 0; tap < 5; ++tap) finger.Tap({w * 0.5f, h * 0.3f}, 0.25f - 2.0f * kFrame);
    ASSERT_EQ(throwing.CurrentPhase(), game::Throwing::Phase::Pulling);
    Moment(harbour, "moment_02_pull", *throwing.throwPanel, {}, 0.005f);
    while (throwing.CurrentPhase() == game::Throwing::Phase::Pulling) {
        finger.Tap({w * 0.5f, h * 0.3f}, 0.25f - 2.0f * kFrame);
        ASSERT_LT(harbour.engine.GetTime().time, 60.0) << "the pull never ends";
    }

    // The reaction: the fisher holds the catch up, a thumb over it.
    ASSERT_TRUE(StepUntil(
        harbour, [&] { return throwing.thumbs[0]->ActiveInHierarchy(); }, 5.0f))
        << "no thumb for a catch worth its while";
    harbour.StepSeconds(0.4f);
    Moment(harbour, "moment_03_reaction", *throwing.thumbs[0], {}, 0.01f);
    Shows(harbour, "moment_03_reaction", find, {}, 0.002f);

    // Chiselling: the mud comes off lump by lump.
    Enter(harbour, kChiseling);
    auto& chiseling = harbour.StageAs<game::Chiseling>(kChiseling);
    Moment(harbour, "moment_04_chisel_start", find, kMiddle, 0.03f);
    const game::Mud& mud = *harbour.Find(kAnchor)->mud;
    const std::size_t lumps = mud.mudPieces.size();
    const auto sweepChisel = [&](const std::function<bool()>& done) {
        return SweepUntil(harbour, {w * 0.17f, h * 0.25f}, {w * 0.66f, h * 0.44f}, 6, 1.5f, done,
                          kLimit);
    };
    bool half = false;
    ASSERT_TRUE(sweepChisel([&] {
        if (!half && mud.mudPieces.size() * 5 <= lumps * 3) {
            half = true;  // the finger still down, the chisel striking
            Moment(harbour, "moment_05_chisel_half", chiseling.equipment->GetNode(), {}, 0.005f);
            Shows(harbour, "moment_05_chisel_half", find, kMiddle, 0.02f);
        }
        return !Only(harbour, kChiseling) || chiseling.Ending();
    }));
    EXPECT_TRUE(half);
    Celebration(harbour, kChiseling, "moment_06_celebration");

    // Washing: the dirt goes where the spray meets it.
    Enter(harbour, kCleaning);
    auto& cleaning = harbour.StageAs<game::Cleaning>(kCleaning);
    Moment(harbour, "moment_07_wash_start", find, kMiddle, 0.01f);
    const auto sweepWash = [&](const std::function<bool()>& done) {
        return SweepUntil(harbour, {w * 0.1f, h * 0.3f}, {w * 0.8f, h * 0.45f}, 6, 1.8f, done,
                          kLimit);
    };
    half = false;
    ASSERT_TRUE(sweepWash([&] {
        if (!half && cleaning.WashedPixelCount() * 2 >= cleaning.DirtyPixelCount()) {
            half = true;  // spraying
            Moment(harbour, "moment_08_wash_half", cleaning.equipment->GetNode(), {}, 0.005f);
            Shows(harbour, "moment_08_wash_half", find, kMiddle, 0.01f);
        }
        return !Only(harbour, kCleaning);
    }));
    EXPECT_TRUE(half);

    // The bath, left in past its perfect window: corroded, glowing, then burnt dark.
    Enter(harbour, kElectrolyzing);
    auto& bath = harbour.StageAs<game::Electrolyzing>(kElectrolyzing);
    finger.Press({w * 0.5f, h * 0.6f});
    finger.Glide({w * 0.5f, h * 0.3f}, 0.5f);
    const auto bathUntil = [&](float progress) {
        return StepUntil(
                   harbour, [&] { return bath.progress >= progress; }, 30.0f)
            .has_value();
    };
    ASSERT_TRUE(bathUntil(0.12f));
    screen_.Picture(harbour, "moment_09_bath_corroded");
    const Vec3 corroded = FindColour(harbour, find);
    ASSERT_TRUE(bathUntil((bath.perfectProgress + game::Electrolyzing::kPerfectEnd) * 0.5f));
    screen_.Picture(harbour, "moment_10_bath_perfect");
    const Vec3 perfect = FindColour(harbour, find);
    ASSERT_TRUE(bathUntil(0.97f));
    screen_.Picture(harbour, "moment_11_bath_overdone");
    const Vec3 overdone = FindColour(harbour, find);
    finger.Glide({w * 0.5f, h * 0.6f}, 0.3f);
    finger.Lift();
    // Each window reads apart: the perfect window glows, brighter and warmer than the rust;
    // overdone, the find goes dark, darker than the glow and than the rust.
    const auto shown = [](Vec3 c) {
        return ::testing::PrintToString(std::vector<float>{c.r, c.g, c.b});
    };
    SCOPED_TRACE("corroded " + shown(corroded) + ", perfect " + shown(perfect) + ", overdone " +
                 shown(overdone));
    EXPECT_GT(Luminance(perfect), Luminance(corroded) + 0.08f);
    EXPECT_GT(perfect.r - perfect.b, corroded.r - corroded.b + 0.08f) << "the glow is not warm";
    EXPECT_LT(Luminance(overdone), Luminance(perfect) - 0.15f);
    EXPECT_LT(Luminance(overdone), Luminance(corroded));

    // Scraping: the spatula flings the crust off the find where the bath left it.
    Enter(harbour, kScraping);
    auto& scraping = harbour.StageAs<game::Scraping>(kScraping);
    const game::OuterScrapes& crust = *harbour.Find(kAnchor)->outerScrapes;
    const std::size_t flakes = crust.scrapes.size();
    Moment(harbour, "moment_12_scrape_start", find, kMiddle, 0.02f);
    const auto sweepScrape = [&](const std::function<bool()>& done) {
        return SweepUntil(harbour, {w * 0.85f, h * 0.3f}, {-w * 0.66f, h * 0.42f}, 7, 1.5f, done,
                          kLimit);
    };
    half = false;
    ASSERT_TRUE(sweepScrape([&] {
        if (!half && crust.scrapes.size() * 2 <= flakes) {
            half = true;
            Moment(harbour, "moment_13_scrape_half", scraping.equipmentParent->GetNode(), {},
                   0.005f);
            Shows(harbour, "moment_13_scrape_half", find, kMiddle, 0.02f);
        }
        return !Only(harbour, kScraping);
    }));
    EXPECT_TRUE(half);

    // The shop: the bubble with each of its buttons in turn.
    Enter(harbour, kTrading);
    auto& trading = harbour.StageAs<game::Trading>(kTrading);
    const char* bubbles[] = {"moment_14_bubble_sell", "moment_15_bubble_accept",
                             "moment_16_bubble_next"};
    for (int button = 0; button < 3; ++button) {
        engine::Node& node = *trading.speechBubble->buttons[static_cast<std::size_t>(button)];
        ASSERT_TRUE(StepUntil(
            harbour,
            [&] {
                return trading.AwaitedButton() == button && node.ActiveInHierarchy() &&
                       node.GetTransform().LocalScale().x == 1.0f;
            },
            10.0f))
            << "button " << button << " never came";
        Moment(harbour, bubbles[button], node, {}, 0.01f);
        if (button == 0) Shows(harbour, bubbles[button], find, kMiddle, 0.01f);
        Finger(harbour).Tap(node.GetComponent<engine::RectTransform>()->ScreenRect().Center(),
                            0.1f);
    }
    EXPECT_TRUE(StepUntil(
        harbour, [&] { return Only(harbour, kThrowing); }, 10.0f));
    EXPECT_EQ(harbour.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace content::test
