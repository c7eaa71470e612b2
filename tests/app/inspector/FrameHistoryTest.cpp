/*
 * Fills the frame history past its capacity and checks that the oldest frames drop out, that order
 * is kept, and that totals, mean and clearing agree.
 */
#include <gtest/gtest.h>

#include "app/inspector/FrameHistory.h"

namespace app::inspector {
namespace {

// Other phases are expected to stay zero, since the totals below add up only these two and the
// drawing time.
engine::PhaseTimes Phases(double update, double physics) {
    engine::PhaseTimes times;
    times.seconds[static_cast<std::size_t>(engine::EnginePhase::Update)] = update;
    times.seconds[static_cast<std::size_t>(engine::EnginePhase::Physics)] = physics;
    return times;
}

TEST(FrameHistory, KeepsTheNewestFramesOldestFirst) {
    FrameHistory history;
    EXPECT_EQ(history.Count(), 0u);
    // An empty history must give zeros, not a division by zero.
    EXPECT_EQ(history.Average().Total(), 0.0);
    // Ten frames too many, so updates 0 to 9 are dropped.
    const std::size_t added = FrameHistory::kFrames + 10;
    for (std::size_t i = 0; i < added; ++i) {
        history.Add(Phases(static_cast<double>(i), 1.0), 0.5);
    }
    ASSERT_EQ(history.Count(), FrameHistory::kFrames);
    EXPECT_EQ(history.At(0).phases.Of(engine::EnginePhase::Update), 10.0);
    EXPECT_EQ(history.At(history.Count() - 1).phases.Of(engine::EnginePhase::Update),
              static_cast<double>(added - 1));
    // 10 update, 1 physics and 0.5 drawing.
    EXPECT_EQ(history.At(0).Total(), 11.5);
    EXPECT_EQ(history.LongestTotal(), static_cast<double>(added - 1) + 1.5);
    // Updates 10 to 249: their mean is 129.5.
    const FrameHistory::Frame mean = history.Average();
    EXPECT_DOUBLE_EQ(mean.phases.Of(engine::EnginePhase::Update), 129.5);
    EXPECT_DOUBLE_EQ(mean.phases.Of(engine::EnginePhase::Physics), 1.0);
    EXPECT_DOUBLE_EQ(mean.drawSeconds, 0.5);
    history.Clear();
    EXPECT_EQ(history.Count(), 0u);
}

}  // namespace
}  // namespace app::inspector
