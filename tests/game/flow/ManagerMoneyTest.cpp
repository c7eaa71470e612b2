#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "game/flow/Manager.h"

namespace game::test {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// The label of a count-up from `from` to `to` after `frames` of its 36.
std::string CountLabel(float from, float to, int frames) {
    const float v = from + (to - from) * engine::Evaluate(engine::Ease::OutQuad, frames / 36.0f);
    return std::to_string(static_cast<int>(std::lround(v)));
}

// A started game with `saved` money in the settings store.
struct MoneyGame {
    GameFixture game;
    explicit MoneyGame(int saved) {
        game.Settings().SetInt("Money", saved);
        game.Step();
    }
    std::string Label() { return game.MoneyText().GetText(); }
    float Scale() { return game.MoneyHolder().LocalScale().x; }
};

TEST(ManagerMoney, FirstRunShowsZero) {
    GameFixture game;
    game.Step();
    EXPECT_EQ(game.MoneyText().GetText(), "0");
    EXPECT_EQ(game.GetManager().money, 0);
}

TEST(ManagerMoney, GainIsSavedAtOnceThenPopsCountsUpAndShrinks) {
    MoneyGame m(100);
    Manager& manager = m.game.GetManager();
    EXPECT_EQ(m.Label(), "100");

    manager.IncreaseMoney(25);
    EXPECT_EQ(manager.money, 125);
    EXPECT_EQ(m.game.Settings().GetInt("Money"), 125);  // before any animation
    EXPECT_TRUE(manager.IsRoutineRunning("IncreaseMoneyRoutine"));

    // 0.3 s pop to 1.4 (out back) from its first update in frame 1; the label waits.
    m.game.Step(1);
    EXPECT_EQ(m.Scale(), 1.0f);
    m.game.Step(9);
    EXPECT_GT(m.Scale(), 1.0f);
    EXPECT_EQ(m.Label(), "100");
    m.game.Step(9);
    EXPECT_NEAR(m.Scale(), 1.4f, 1e-5f);
    EXPECT_EQ(m.Label(), "100");

    // 0.6 s count-up from 100 to 125 with out quad, made as the pop ends: its first
    // update, in the next frame, shows the start value.
    m.game.Step(1);
    EXPECT_EQ(m.Label(), CountLabel(100, 125, 0));
    m.game.Step(1);
    EXPECT_EQ(m.Label(), CountLabel(100, 125, 1));
    EXPECT_EQ(m.Label(), "101");
    m.game.Step(17);  // halfway
    EXPECT_EQ(m.Label(), CountLabel(100, 125, 18));
    m.game.Step(18);
    EXPECT_EQ(m.Label(), "125");
    EXPECT_NEAR(m.Scale(), 1.4f, 1e-5f);

    // 0.3 s shrink back to 1 (in back), from the next frame.
    m.game.Step(19);
    EXPECT_NEAR(m.Scale(), 1.0f, 1e-5f);
    EXPECT_FALSE(manager.IsRoutineRunning("IncreaseMoneyRoutine"));
    EXPECT_EQ(m.Label(), "125");
}

TEST(ManagerMoney, CountUpRoundsHalvesToEven) {
    MoneyGame m(0);
    Manager& manager = m.game.GetManager();
    struct Case {
        float value;
        const char* shown;
    };
    for (const Case c : {Case{12.5f, "12"}, Case{13.5f, "14"}, Case{12.49f, "12"}, Case{-0.5f, "0"},
                         Case{-1.5f, "-2"}, Case{124.6f, "125"}, Case{NAN, "0"},
                         Case{1e12f, "2147483647"}, Case{-1e12f, "-2147483648"}}) {
        manager.OnMoneyIncrease(c.value);
        EXPECT_EQ(m.Label(), c.shown) << c.value;
    }
}

TEST(ManagerMoney, TwoGainsCloseTogetherRunSideBySide) {
    MoneyGame m(0);
    Manager& manager = m.game.GetManager();
    manager.IncreaseMoney(10);
    m.game.Step(6);
    manager.IncreaseMoney(20);
    EXPECT_EQ(m.game.Settings().GetInt("Money"), 30);

    // Each pop runs from its first update, in the frame after the gain. The first count-up
    // is made at frame 19 from the total as it is then, minus its own gain: 20 to 30,
    // from frame 20. The second is made at frame 25 from 10, runs from frame 26 and, made
    // later, writes last.
    m.game.Step(15);  // frame 21 of the first gain: one frame into its count-up
    EXPECT_EQ(m.Label(), CountLabel(20, 30, 1));
    m.game.Step(11);  // frame 32: the second has run 6 of its 36 frames
    EXPECT_EQ(m.Label(), CountLabel(10, 30, 6));
    m.game.Step(24);  // frame 56: the first ends on 30 while the second runs on
    EXPECT_EQ(m.Label(), CountLabel(10, 30, 30));

    m.game.Step(60);
    EXPECT_EQ(m.Label(), "30");
    EXPECT_NEAR(m.Scale(), 1.0f, 1e-5f);
    EXPECT_EQ(manager.money, 30);
}

TEST(ManagerMoney, GainOfZeroStillPopsAndSaves) {
    MoneyGame m(40);
    Manager& manager = m.game.GetManager();
    const int writes = m.game.Settings().WriteCount();
    manager.IncreaseMoney(0);
    EXPECT_EQ(m.game.Settings().WriteCount(), writes + 1);
    EXPECT_EQ(m.game.Settings().GetInt("Money"), 40);
    m.game.Step(1 + 18);
    EXPECT_NEAR(m.Scale(), 1.4f, 1e-5f);
    m.game.Step(60);
    EXPECT_EQ(m.Label(), "40");
    EXPECT_NEAR(m.Scale(), 1.0f, 1e-5f);
}

TEST(ManagerMoney, TotalsThatWouldPassTheIntegerRangeStopAtTheLimit) {
    struct Case {
        int saved;
        int gain;
        int total;
    };
    for (const Case c : {Case{kMax - 10, 100, kMax}, Case{kMax, 1, kMax},
                         Case{kMin + 5, -100, kMin}, Case{16777217, 2, 16777219}}) {
        MoneyGame m(c.saved);
        Manager& manager = m.game.GetManager();
        manager.IncreaseMoney(c.gain);
        EXPECT_EQ(manager.money, c.total) << c.saved << " + " << c.gain;
        EXPECT_EQ(m.game.Settings().GetInt("Money"), c.total);
        m.game.Step(1 + 18 + 1 + 36);  // through the pop and the count-up
        // The label and the saved total agree, also beyond what a float holds exactly.
        EXPECT_EQ(m.Label(), std::to_string(c.total));
    }
}

TEST(ManagerMoney, ReloadShowsTheFullTotalAtOnce) {
    MoneyGame m(100);
    m.game.GetManager().IncreaseMoney(25);
    m.game.Step(3);  // still popping
    m.game.engine.LoadScene(0);
    m.game.Step();
    EXPECT_EQ(m.Label(), "125");
    EXPECT_EQ(m.game.GetManager().money, 125);
    EXPECT_NEAR(m.Scale(), 1.0f, 1e-5f);
}

TEST(ManagerMoney, CoinsTickAsTheCountUpStartsAndAFewTimesWhileTheNumberClimbs) {
    struct Case {
        int gain;
        int minTicks;
        int maxTicks;
    };
    // A gain of 1 turns the number over once, 0.18 s into the count-up: the start's coin
    // and one tick. Larger gains tick at most once per kCoinTickSeconds.
    for (const Case c : {Case{0, 0, 0}, Case{1, 2, 2}, Case{25, 3, 6}, Case{100000, 4, 6}}) {
        SCOPED_TRACE(c.gain);
        MoneyGame m(100);
        Manager& manager = m.game.GetManager();
        m.game.ClearSound();
        std::string label = m.Label();
        std::vector<double> ticks;
        m.game.EveryFrame([&] {
            const std::vector<std::string> lines = m.game.NewSoundLines();
            for (const std::string& line : lines) EXPECT_EQ(line, "play coin-count");
            if (lines.empty()) {
                label = m.Label();
                return;
            }
            EXPECT_EQ(lines.size(), 1u);
            ticks.push_back(m.game.engine.GetTime().time);
            // The first coin comes with the count-up's first frame; every other one with
            // a frame that changed the number.
            if (ticks.size() > 1) {
                EXPECT_NE(m.Label(), label);
            }
            label = m.Label();
        });
        m.game.Step();
        const double start = m.game.engine.GetTime().time;
        manager.IncreaseMoney(c.gain);
        m.game.StepSeconds(1.5f);
        ASSERT_FALSE(manager.IsRoutineRunning("IncreaseMoneyRoutine"));
        EXPECT_GE(static_cast<int>(ticks.size()), c.minTicks);
        EXPECT_LE(static_cast<int>(ticks.size()), c.maxTicks);
        if (ticks.empty()) continue;
        // The pop lasts 0.3 s, the count-up 0.6 s after it.
        EXPECT_NEAR(ticks.front() - start, 0.3, 0.02);
        EXPECT_LE(ticks.back() - start, 0.9 + 0.02);
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            EXPECT_GE(ticks[i] - ticks[i - 1], Manager::kCoinTickSeconds - 1e-6);
        }
    }
}

}  // namespace
}  // namespace game::test
