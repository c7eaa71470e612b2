/*
 * Drives a simulated finger frame by frame and checks the pointer reports it queues in a sink.
 * Each frame starts with BeginFrame, which supplies the time, the frame's length and the screen
 * size that later presses and moves are limited by. The tests cover the pause between presses, the
 * top speed and the clamping to the screen, and also that a refused or empty action queues no
 * report.
 */
#include "autoplay/Finger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace autoplay {
namespace {

using Kind = engine::PointerInput::Kind;
constexpr float kFrame = 1.0f / 60.0f;

class Reports final : public PointerSink {
public:
    // Reports are kept in the order of arrival, so tests can check both their count and their
    // sequence.
    void Queue(const engine::PointerInput& input) override { seen.push_back(input); }
    void Resize(int, int) override {}
    std::vector<engine::PointerInput> seen;
};

TEST(Finger, PressesAtMostEveryFiftyMillisecondsAsTheMouse) {
    Finger finger;
    Reports sink;
    finger.BeginFrame(1.0, kFrame, 720, 1280);
    ASSERT_TRUE(finger.Press({100.0f, 200.0f}, sink));
    EXPECT_FALSE(finger.Press({100.0f, 200.0f}, sink)) << "down already";
    finger.Lift(sink);
    // A press on each of the next frames: the third frame after (50 ms) is the first allowed.
    std::vector<bool> allowed;
    for (int frame = 1; frame <= 3; ++frame) {
        // The time is computed from the frame number instead of summed up, which keeps rounding
        // errors from piling up near the 50 ms limit.
        finger.BeginFrame(1.0 + frame * static_cast<double>(kFrame), kFrame, 720, 1280);
        allowed.push_back(finger.Press({100.0f, 200.0f}, sink));
    }
    EXPECT_EQ(allowed, (std::vector<bool>{false, false, true}));
    // Three presses were refused and left no trace: what remains is the first press, its lift and
    // the press on the third frame.
    ASSERT_EQ(sink.seen.size(), 3u);
    EXPECT_EQ(sink.seen[0].kind, Kind::Down);
    EXPECT_EQ(sink.seen[1].kind, Kind::Up);
    EXPECT_EQ(sink.seen[2].kind, Kind::Down);
    for (const engine::PointerInput& input : sink.seen) {
        EXPECT_EQ(input.pointerId, -1);
        EXPECT_EQ(input.button, 0);
    }
    finger.Lift(sink);
    finger.Lift(sink);  // up already: nothing more
    EXPECT_EQ(sink.seen.size(), 4u);
}

TEST(Finger, MovesNoFasterThanAFingerAndStaysOnTheScreen) {
    struct Case {
        const char* label;
        float speed;  // asked for
        float frameSeconds;
        float expectedStep;  // pixels per frame
    };
    // The step is speed times frame length: 600 / 60 = 10 px, 600 * 0.05 = 30 px, and 9000 is
    // first cut to 2000, giving about 33.3 px.
    const Case cases[] = {
        {"a slow glide", 600.0f, kFrame, 10.0f},
        {"too fast is cut to 2000 px/s", 9000.0f, kFrame, 2000.0f * kFrame},
        {"a long frame moves farther", 600.0f, 0.05f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Finger finger;
        Reports sink;
        finger.BeginFrame(0.0, c.frameSeconds, 720, 1280);
        ASSERT_TRUE(finger.Press({100.0f, 100.0f}, sink));
        // The target is 500 px away, farther than one frame's step in each case, so the move
        // reports that it has not arrived.
        EXPECT_FALSE(finger.MoveToward({600.0f, 100.0f}, c.speed, sink));
        EXPECT_NEAR(finger.At().x, 100.0f + c.expectedStep, 1e-3f);
        EXPECT_EQ(sink.seen.back().kind, Kind::Move);
        EXPECT_EQ(sink.seen.back().position, finger.At());
    }

    Finger finger;
    Reports sink;
    finger.BeginFrame(0.0, kFrame, 720, 1280);
    ASSERT_TRUE(finger.Press({-50.0f, 2000.0f}, sink));  // off the screen: at its edge
    // The edge is the centre of the outermost pixel: half a pixel inside, so 0.5 on the left and
    // 1280 - 0.5 = 1279.5 at the bottom.
    EXPECT_EQ(finger.At(), engine::Vec2(0.5f, 1279.5f));
    // MoveBy returns the distance really covered after clamping, which is zero for a finger
    // already at the left edge.
    const engine::Vec2 made = finger.MoveBy({-100.0f, 0.0f}, sink);
    EXPECT_EQ(made, engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(sink.seen.size(), 1u) << "no report of a move that went nowhere";
    // From 0.5 to 20.5 is 20 px, and 1200 / 60 allows just that, so a step that exactly reaches
    // the target counts as arrival.
    EXPECT_TRUE(finger.MoveToward({20.5f, 1279.5f}, 1200.0f, sink));  // 20 px a frame: there
    // About 82 px remain here, four times what the frame allows.
    EXPECT_FALSE(finger.MoveToward({40.0f, 1200.0f}, 1200.0f, sink));
}

}  // namespace
}  // namespace autoplay
