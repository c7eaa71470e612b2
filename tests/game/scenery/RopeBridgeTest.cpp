/*
 * Runs the rope inside a small game and compares its points with two plain versions of the same
 * physics step. WithRope describes a scene with two posts and a rope, and the fixture builds it. A
 * frame of zero length then creates the points without moving them, so a test can copy them as a
 * common starting state. From there the rope and the copy are stepped side by side and compared,
 * once within a tolerance and once for exact equality. The other tests cover posts too far apart,
 * points on one spot, and scenes that lack something the rope needs.
 */
#include "game/scenery/RopeBridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/LineRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/GameFixture.h"
#include "game/flow/Manager.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using Segment = RopeBridge::RopeSegment;

// The defaults give a slack rope: 35 points have 34 gaps of 0.25, so 8.5 units of rope hang
// between posts 3 units apart.
struct RopeSetup {
    engine::Vec3 start{0.0f, 10.0f, 0.0f};
    engine::Vec3 end{3.0f, 10.0f, 0.0f};
    int points = 35;
    float rest = 0.25f;
};

SceneSetup WithRope(RopeSetup rope) {
    SceneSetup setup;
    // The rope's settings are captured by value because the hook is returned inside the setup and
    // runs after this function's parameter is gone.
    setup.extra = [rope](engine::Scene& scene, Manager*) {
        engine::Node& node = scene.CreateNode("Rope");
        node.AddComponent<engine::LineRenderer>();
        auto& bridge = node.AddComponent<RopeBridge>();
        bridge.StartPoint = scene.CreateNode("Post A").GetTransform();
        bridge.EndPoint = scene.CreateNode("Post B").GetTransform();
        bridge.StartPoint->SetPosition(rope.start);
        bridge.EndPoint->SetPosition(rope.end);
        bridge.segmentLength = rope.points;
        bridge.ropeSegLen = rope.rest;
    };
    return setup;
}

// The lookup by name is dereferenced without a check, so this works only for a scene that has a
// node called "Rope" with the component on it.
RopeBridge& RopeOf(GameFixture& game) {
    return *game.engine.GetScene().FindNode("Rope")->GetComponent<RopeBridge>();
}

bool Finite(engine::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// One physics step of a rope written out plainly, pair by pair, as the rope is
// meant to move: the oracle for the simulation.
void ReferenceStep(std::vector<Segment>& points, engine::Vec3 start, engine::Vec3 end, float rest,
                   float dt) {
    // Point 0 is left out because the passes below pin it to the start post, so its posOld keeps
    // its first value.
    for (std::size_t i = 1; i < points.size(); ++i) {
        // The velocity is not stored anywhere: it is the distance moved in the last step. It has
        // to be read before posOld is overwritten, or it would come out as zero. Gravity adds dt
        // itself rather than dt squared, so a free point at rest falls 0.02 in the first step of
        // 0.02 s and 0.04 in the second.
        const engine::Vec3 velocity = points[i].posNow - points[i].posOld;
        points[i].posOld = points[i].posNow;
        points[i].posNow = points[i].posNow + velocity + engine::Vec3(0.0f, -dt, 0.0f);
    }
    for (int pass = 0; pass < 50; ++pass) {
        // Both ends are put back on their posts at the start of each pass, because the last pair
        // of the previous pass may have pulled the final point away.
        points.front().posNow = start;
        points.back().posNow = end;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const float d = glm::distance(points[i].posNow, points[i + 1].posNow);
            const float error = std::abs(d - rest);
            engine::Vec3 direction(0.0f);
            // The direction points from the second point to the first when the gap is too long,
            // and the other way when it is too short. At exactly the rest length it stays zero and
            // nothing moves. With a gap of 1.5 and a rest of 1 the error is 0.5, so each point
            // moves 0.25 towards the other and the gap becomes 1.
            if (d > rest) direction = glm::normalize(points[i].posNow - points[i + 1].posNow);
            if (d < rest) direction = glm::normalize(points[i + 1].posNow - points[i].posNow);
            const engine::Vec3 change = direction * error;
            // The first point is pinned, so its neighbour takes the whole correction instead of
            // half.
            if (i == 0) {
                points[i + 1].posNow += change;
            } else {
                points[i].posNow -= change * 0.5f;
                points[i + 1].posNow += change * 0.5f;
            }
        }
    }
}

// The same step in plain order, pass after pass and pair after pair, with the rope's
// own arithmetic for each pair: the rope must match it to the bit, however it orders
// its work.
void PlainOrderStep(std::vector<Segment>& points, engine::Vec3 start, engine::Vec3 end, float rest,
                    float dt) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        const engine::Vec3 velocity = points[i].posNow - points[i].posOld;
        points[i].posOld = points[i].posNow;
        // Velocity and gravity are summed first and then added to the position, while
        // ReferenceStep adds them to the position one after the other. The two can round
        // differently, so the exact comparison depends on this grouping.
        points[i].posNow += velocity + engine::Vec3(0.0f, -dt, 0.0f);
    }
    for (int pass = 0; pass < RopeBridge::kPasses; ++pass) {
        points.front().posNow = start;
        points.back().posNow = end;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            // These are references into the list, so the next pair already sees the moved point.
            // That makes the result depend on the order in which neighbouring pairs are handled.
            engine::Vec3& a = points[i].posNow;
            engine::Vec3& b = points[i + 1].posNow;
            const engine::Vec3 offset = a - b;
            const float d = std::sqrt(glm::dot(offset, offset));
            // Two points on one spot have no direction between them, and the division below would
            // give NaN. Written as a negated comparison, the test also skips a distance that is
            // already NaN.
            if (!(d > 0.0f) || d == rest) continue;
            // One signed factor covers both cases. With a rest of 1, a gap of 1.5 gives a third of
            // the offset and pulls the points together; a gap of 0.5 gives minus the offset and
            // pushes them apart.
            const engine::Vec3 change = offset * ((d - rest) / d);
            if (i == 0) {
                b += change;
            } else {
                a -= change * 0.5f;
                b += change * 0.5f;
            }
        }
    }
}

TEST(RopeBridge, StartsAsAColumnHangingFromTheStartPoint) {
    GameFixture game(WithRope({}));
    // A frame of no length: the start hooks run, no physics step does.
    game.engine.Step(0.0f);
    const RopeBridge& rope = RopeOf(game);
    ASSERT_EQ(rope.ropeSegments.size(), 35u);
    for (std::size_t i = 0; i < rope.ropeSegments.size(); ++i) {
        const Segment& point = rope.ropeSegments[i];
        EXPECT_EQ(point.posNow, point.posOld) << "point " << i << " is not at rest";
        // Point 34 hangs at 10 - 8.5 = 1.5. Multiples of 0.25 are exact in binary, so the heights
        // can be compared without a tolerance.
        EXPECT_EQ(point.posNow, engine::Vec3(0.0f, 10.0f - 0.25f * static_cast<float>(i), 0.0f));
    }
    EXPECT_FLOAT_EQ(
        glm::distance(rope.ropeSegments.front().posNow, rope.ropeSegments.back().posNow), 8.5f);

    // The line shows the points from the first frame on, at the rope's width.
    game.Step();
    const auto& line = *rope.lineRenderer;
    ASSERT_EQ(line.PositionCount(), 35);
    EXPECT_EQ(line.StartWidth(), 0.1f);
    EXPECT_EQ(line.EndWidth(), 0.1f);
    for (int i = 0; i < 35; ++i) {
        EXPECT_EQ(line.GetPosition(i), rope.ropeSegments[static_cast<std::size_t>(i)].posNow);
    }
}

TEST(RopeBridge, EachPhysicsStepMovesThePointsAsThePlainRuleSays) {
    RopeSetup setup;
    setup.points = 5;
    setup.rest = 1.0f;
    setup.start = {0.0f, 0.0f, 0.0f};
    setup.end = {2.5f, -1.0f, 0.5f};
    GameFixture game(WithRope(setup));
    game.engine.Step(0.0f);
    RopeBridge& rope = RopeOf(game);
    // The copy is taken after the points exist and before the first physics step, so both
    // simulations start from the same state.
    std::vector<Segment> expected = rope.ropeSegments;

    // Frames of one physics step each; the posts move in between.
    game.engine.SetMaximumDeltaTime(1.0f);
    for (int step = 0; step < 12; ++step) {
        // The post is moved before the frame, so the rope and the reference both work with the new
        // position in this step.
        rope.EndPoint->SetPosition(setup.end +
                                   engine::Vec3(0.0f, 0.1f * static_cast<float>(step), 0.0f));
        const std::uint64_t before = game.engine.GetTime().fixedStepCount;
        game.engine.Step(0.02f);
        // The reference advances by exactly one step per frame. If the engine ran none or two, the
        // comparison would fail for a reason that has nothing to do with the rope.
        ASSERT_EQ(game.engine.GetTime().fixedStepCount, before + 1);
        ReferenceStep(expected, rope.StartPoint->Position(), rope.EndPoint->Position(), 1.0f,
                      0.02f);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                // The expected points are never reset to the rope's, so rounding differences carry
                // over from step to step and the tolerance has to cover all 12.
                EXPECT_NEAR(rope.ropeSegments[i].posNow[axis], expected[i].posNow[axis], 1e-4f)
                    << "step " << step << ", point " << i << ", axis " << axis;
                EXPECT_NEAR(rope.ropeSegments[i].posOld[axis], expected[i].posOld[axis], 1e-4f)
                    << "step " << step << ", point " << i << ", axis " << axis;
            }
        }
    }
    // The first point is pinned exactly; the last only at the start of each pass.
    EXPECT_EQ(rope.ropeSegments.front().posNow, rope.StartPoint->Position());
}

TEST(RopeBridge, ItsOrderOfWorkGivesThePlainOrdersResultToTheBit) {
    // Two points make a single pair, the one with the pinned start. From three on there are pairs
    // of free points as well, and both odd and even counts are covered.
    for (const int points : {2, 3, 4, 5, 35, 36}) {
        SCOPED_TRACE(std::to_string(points) + " points");
        RopeSetup setup;
        setup.points = points;
        setup.end = {2.0f, 9.0f, 0.5f};
        GameFixture game(WithRope(setup));
        game.engine.Step(0.0f);
        RopeBridge& rope = RopeOf(game);
        std::vector<Segment> expected = rope.ropeSegments;
        game.engine.SetMaximumDeltaTime(1.0f);
        for (int step = 0; step < 40; ++step) {
            const float s = static_cast<float>(step);
            rope.EndPoint->SetPosition(setup.end +
                                       engine::Vec3(0.3f * std::sin(s), 0.05f * s, 0.0f));
            game.engine.Step(0.02f);
            PlainOrderStep(expected, rope.StartPoint->Position(), rope.EndPoint->Position(),
                           setup.rest, 0.02f);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // The check stops at the first difference, since a wrong point would spread to its
                // neighbours and bury the place where it began.
                ASSERT_EQ(rope.ropeSegments[i].posNow, expected[i].posNow)
                    << "step " << step << ", point " << i;
                ASSERT_EQ(rope.ropeSegments[i].posOld, expected[i].posOld)
                    << "step " << step << ", point " << i;
            }
        }
    }
}

TEST(RopeBridge, AStretchedRopeAndPointsAtOneSpotStayFinite) {
    // Posts 20 apart: farther than the 8.5 the rope can reach.
    RopeSetup stretched;
    stretched.end = {20.0f, 10.0f, 0.0f};
    GameFixture game(WithRope(stretched));
    game.StepSeconds(5.0f);
    const RopeBridge& rope = RopeOf(game);
    for (const Segment& point : rope.ropeSegments) EXPECT_TRUE(Finite(point.posNow));
    EXPECT_EQ(rope.ropeSegments.front().posNow, stretched.start);
    // The last pair pulls the final point off the post again after it was pinned, hence the wide
    // tolerance, where the start point is compared exactly.
    EXPECT_NEAR(rope.ropeSegments.back().posNow.x, 20.0f, 1.0f);
    float length = 0.0f;
    for (std::size_t i = 0; i + 1 < rope.ropeSegments.size(); ++i) {
        length += glm::distance(rope.ropeSegments[i].posNow, rope.ropeSegments[i + 1].posNow);
    }
    EXPECT_GT(length, 8.5f);  // stretched beyond its rest length

    // Both posts at one spot: a rope of two points has them on top of each other.
    RopeSetup pinched;
    pinched.points = 2;
    pinched.end = pinched.start;
    // The second point is pinned onto the first at the start of every pass, so the only pair has a
    // distance of 0 each time.
    GameFixture pinchedGame(WithRope(pinched));
    pinchedGame.StepSeconds(1.0f);
    for (const Segment& point : RopeOf(pinchedGame).ropeSegments) {
        EXPECT_TRUE(Finite(point.posNow));
        EXPECT_TRUE(Finite(point.posOld));
    }

    // A whole rope gathered at one spot comes apart again without a NaN.
    GameFixture gathered(WithRope({}));
    // The points must exist before they can be moved to one spot, so the start hooks run first.
    gathered.engine.Step(0.0f);
    RopeBridge& bundle = RopeOf(gathered);
    for (Segment& point : bundle.ropeSegments) point = Segment(engine::Vec3(1.0f, 5.0f, 0.0f));
    gathered.StepSeconds(2.0f);
    for (const Segment& point : bundle.ropeSegments) EXPECT_TRUE(Finite(point.posNow));
    // Pinning the first point to its post opens a gap to the second, which gives each following
    // pair a direction to separate along. Points 1 and 2 are both free, so their distance shows
    // that this has reached them.
    EXPECT_GT(glm::distance(bundle.ropeSegments[1].posNow, bundle.ropeSegments[2].posNow), 0.1f);
}

TEST(RopeBridge, FewerThanTwoPointsIsASceneFaultAndNothingRuns) {
    // Builds the scene, runs three frames and returns the faults found. The deduced return type is
    // a value, so the list outlives the game it came from.
    const auto faults = [](RopeSetup rope, bool hidden) {
        SceneSetup setup = WithRope(rope);
        const auto build = setup.extra;
        setup.extra = [build, hidden](engine::Scene& scene, Manager* manager) {
            // The original hook has to run first, since it creates the node that is hidden
            // afterwards.
            build(scene, manager);
            if (hidden) scene.FindNode("Rope")->SetActive(false);  // shown later, perhaps
        };
        GameFixture game(setup);
        game.Step(3);
        EXPECT_FALSE(game.GetManager().PlayStarted());
        return game.GetManager().SceneFaults();
    };
    RopeSetup one;
    one.points = 1;
    EXPECT_THAT(faults(one, false),
                ElementsAre("scene check: RopeBridge 'Rope': segmentLength is 1; a rope needs "
                            "at least 2 points"));
    RopeSetup none;
    none.points = -4;
    // The hidden rope must be reported too, so the scene check may not skip inactive nodes.
    EXPECT_THAT(faults(none, true),
                ElementsAre("scene check: RopeBridge 'Rope': segmentLength is -4; a rope needs "
                            "at least 2 points"));

    // Outside a checked scene such a rope neither moves nor draws, and nothing breaks.
    for (const int points : {1, 0, -4}) {
        RopeSetup rope;
        rope.points = points;
        GameFixture game(WithRope(rope));
        game.StepSeconds(0.5f);
        const RopeBridge& bridge = RopeOf(game);
        EXPECT_EQ(bridge.lineRenderer->PositionCount(), 0);
        // An empty list would pass this loop without a single check, so the line's position count
        // is tested separately above.
        for (const Segment& point : bridge.ropeSegments) EXPECT_EQ(point.posNow, rope.start);
    }
}

TEST(RopeBridge, MissingPostsAndLineAreSceneFaults) {
    SceneSetup setup;
    setup.extra = [](engine::Scene& scene, Manager*) {
        scene.CreateNode("Rope").AddComponent<RopeBridge>();
    };
    GameFixture game(setup);
    game.Step();
    // ElementsAre fixes the order and the number of faults. No complaint about segmentLength may
    // appear, so the component's default count has to be a valid one.
    EXPECT_THAT(game.GetManager().SceneFaults(),
                ElementsAre("scene check: RopeBridge 'Rope': StartPoint is not set",
                            "scene check: RopeBridge 'Rope': EndPoint is not set",
                            "scene check: RopeBridge 'Rope': no LineRenderer on its node to draw "
                            "the rope"));
}

}  // namespace
}  // namespace game::test
