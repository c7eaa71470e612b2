/*
 * Checks the point list of a line renderer: resizing, replacing, bad input, buffer reuse and the
 * step from local to world space. Each test gets a fresh engine and an empty line on a node called
 * 'rope'. A recording log collects the warnings, so tests can assert that bad calls are reported
 * and that good ones stay silent. A version number tells readers that points have changed; edits
 * to points raise it, while width and colour leave it alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/LineRenderer.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

struct LineRendererTest : ::testing::Test {
    // The declaration order matters: the engine must exist when InstallLog runs as the initialiser
    // of log, and the sink is in place before the node and the line are created.
    Engine engine;
    RecordingLogSink& log = InstallLog();
    Node& node = engine.GetScene().CreateNode("rope");
    LineRenderer& line = node.AddComponent<LineRenderer>();

    // The engine's log owns the sink from here on. The returned reference is valid for as long as
    // the log keeps that sink.
    RecordingLogSink& InstallLog() {
        auto sink = std::make_unique<RecordingLogSink>();
        RecordingLogSink& ref = *sink;
        engine.Log().SetSink(std::move(sink));
        return ref;
    }
};

TEST_F(LineRendererTest, ResizingKeepsTheLeadingPointsAndStartsNewOnesAtTheOrigin) {
    EXPECT_EQ(line.PositionCount(), 0);
    line.SetPositionCount(3);
    for (int i = 0; i < 3; ++i) line.SetPosition(i, {1.0f * i, 2, 3});
    line.SetPositionCount(5);
    ASSERT_EQ(line.PositionCount(), 5);
    EXPECT_EQ(line.GetPosition(2), Vec3(2, 2, 3));
    EXPECT_EQ(line.GetPosition(3), Vec3(0, 0, 0));
    line.SetPositionCount(2);
    EXPECT_EQ(line.Positions().size(), 2u);
    EXPECT_EQ(line.GetPosition(1), Vec3(1, 2, 3));

    // The rope bridge sets the count and the points in one go, every frame.
    const std::vector<Vec3> rope = {{0, 0, 0}, {0, -0.25f, 0}, {0, -0.5f, 0}, {0, -0.75f, 0}};
    line.SetPositions(rope);
    EXPECT_EQ(line.PositionCount(), 4);
    EXPECT_EQ(std::vector<Vec3>(line.Positions().begin(), line.Positions().end()), rope);
    // A run of its own points is kept.
    line.SetPositions(line.Positions().subspan(1, 2));
    EXPECT_EQ(std::vector<Vec3>(line.Positions().begin(), line.Positions().end()),
              (std::vector<Vec3>{rope[1], rope[2]}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LineRendererTest, EveryChangeOfThePointsBumpsTheVersion) {
    std::uint64_t last = line.Version();
    // Each call also moves last forward, so it reports only what happened since the previous call.
    const auto changed = [&] {
        const bool grew = line.Version() > last;
        last = line.Version();
        return grew;
    };
    line.SetPositionCount(13);
    EXPECT_TRUE(changed());
    line.SetPosition(4, {1, 1, 1});
    EXPECT_TRUE(changed());
    // The count stays at 13, so this shows that replacing points raises the version even when the
    // size does not change.
    line.SetPositions(std::vector<Vec3>(13, Vec3(2.0f)));
    EXPECT_TRUE(changed());
    line.SetWidth(0.1f);
    line.SetColor(Color::Black());
    EXPECT_FALSE(changed());
}

TEST_F(LineRendererTest, BadIndicesAndCountsAreLoggedAndChangeNothing) {
    line.SetPositionCount(3);
    line.SetPosition(3, {9, 9, 9});
    line.SetPosition(-1, {9, 9, 9});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(line.GetPosition(i), Vec3(0.0f));
    // Reading outside the range gives the origin and logs nothing: the two lines counted below
    // come from the two SetPosition calls.
    EXPECT_EQ(line.GetPosition(7), Vec3(0.0f));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("'rope'"));
    EXPECT_TRUE(log.Contains("point 3 is outside the 3 points"));
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);

    // A negative count empties the line and is logged.
    line.SetPositionCount(-4);
    EXPECT_EQ(line.PositionCount(), 0);
    EXPECT_TRUE(log.Contains("point count -4"));
}

TEST_F(LineRendererTest, SettingPointsWithinTheLargestCountSoFarReusesTheBuffer) {
    line.SetPositionCount(35);
    // Taken once the line has reached its largest count. A reallocation in the loop would normally
    // change this address.
    const Vec3* buffer = line.Positions().data();
    std::vector<Vec3> points(35, Vec3(1.0f));
    for (int frame = 0; frame < 10; ++frame) {
        points[0].x = static_cast<float>(frame);
        line.SetPositionCount(35);
        line.SetPositions(points);
        // Shrinking must keep the capacity, or growing back to 35 would have to allocate again.
        line.SetPositionCount(20);
        line.SetPositionCount(35);
    }
    EXPECT_EQ(line.Positions().data(), buffer);
}

TEST_F(LineRendererTest, PointsKeptInLocalSpaceFollowTheNode) {
    node.GetTransform().SetPosition({10, 0, 0});
    line.SetPositionCount(2);
    line.SetPosition(1, {0, 1, 0});
    // World space is the default, so the node's position of x = 10 is not added until the mode is
    // switched off.
    EXPECT_EQ(line.WorldPosition(1), Vec3(0, 1, 0));
    line.SetUseWorldSpace(false);
    EXPECT_EQ(line.WorldPosition(1), Vec3(10, 1, 0));

    line.SetStartWidth(0.2f);
    line.SetEndWidth(0.0f);
    // The width runs linearly from 0.2 to 0. Positions beyond the end are clamped: 2.0 would
    // otherwise extrapolate to -0.2.
    EXPECT_FLOAT_EQ(line.WidthAt(0.5f), 0.1f);
    EXPECT_FLOAT_EQ(line.WidthAt(2.0f), 0.0f);
}

}  // namespace
}  // namespace engine
