#include "autoplay/Steering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace autoplay {
namespace {

// A tool that follows the finger through a fixed map, held in a box.
struct Tool {
    glm::mat2 map;
    engine::Vec2 at{0.0f};
    engine::Vec2 low{-1.0e6f};
    engine::Vec2 high{1.0e6f};
    void Follow(engine::Vec2 finger) { at = glm::clamp(at + map * finger, low, high); }
};

// Frames until the tool is within 2 px of `target`, or -1 after 200.
int FramesToReach(Steering& steering, Tool& tool, engine::Vec2 target) {
    for (int frame = 0; frame < 200; ++frame) {
        if (glm::distance(tool.at, target) < 2.0f) return frame;
        const engine::Vec2 move = steering.Next(tool.at, target, 30.0f);
        steering.Made(move);
        tool.Follow(move);
    }
    return -1;
}

TEST(Steering, LearnsHowTheToolAnswersTheFingerAndBringsItToTheTarget) {
    struct Case {
        const char* label;
        glm::mat2 map;
    };
    const float c = std::cos(0.6f), s = std::sin(0.6f);
    const Case cases[] = {
        {"the way the finger goes", glm::mat2(1.0f)},
        {"mirrored left to right", glm::mat2(-1.0f, 0.0f, 0.0f, 1.0f)},
        {"upside down and slower", glm::mat2(0.4f, 0.0f, 0.0f, -0.4f)},
        {"turned and faster", glm::mat2(2.5f * c, 2.5f * s, -2.5f * s, 2.5f * c)},
        {"sideways for up", glm::mat2(0.0f, 1.5f, 1.5f, 0.0f)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        Steering steering;
        Tool tool{k.map};
        const int first = FramesToReach(steering, tool, {300.0f, -120.0f});
        EXPECT_GE(first, 0);
        // Once it has the feel of it, a new target takes no longer than a straight line.
        const int second = FramesToReach(steering, tool, {-200.0f, 250.0f});
        EXPECT_GE(second, 0);
        EXPECT_LT(second, 60);
    }
}

TEST(Steering, AToolHeldAtTheEndOfItsRangeTeachesNothing) {
    Steering steering;
    Tool tool{glm::mat2(2.0f)};
    tool.high = {50.0f, 1.0e6f};
    // Far beyond the tool's reach to the right: it stops at 50 while the finger goes on.
    const auto push = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            const engine::Vec2 move = steering.Next(tool.at, {400.0f, 10.0f}, 30.0f);
            steering.Made(move);
            tool.Follow(move);
        }
    };
    push(20);
    ASSERT_EQ(tool.at.x, 50.0f);
    const glm::mat2 learnt = steering.Map();
    EXPECT_GT(learnt[0][0], 1.0f);  // what the free movements taught
    push(80);
    EXPECT_EQ(steering.Map(), learnt);
    tool.high = engine::Vec2(1.0e6f);
    EXPECT_GE(FramesToReach(steering, tool, {-100.0f, -100.0f}), 0);
}

TEST(Steering, AnInterruptedMovementIsNotTakenForTheTool) {
    Steering steering;
    Tool tool{glm::mat2(1.0f)};
    const engine::Vec2 move = steering.Next(tool.at, {100.0f, 0.0f}, 30.0f);
    steering.Made(move);
    steering.Interrupt();  // the finger was lifted; meanwhile the tool was put elsewhere
    tool.at = {-500.0f, 300.0f};
    steering.Next(tool.at, {100.0f, 0.0f}, 30.0f);
    EXPECT_EQ(steering.Map(), glm::mat2(1.0f));
}

}  // namespace
}  // namespace autoplay
