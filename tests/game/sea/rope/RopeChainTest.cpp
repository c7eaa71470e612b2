/*
 * Runs a hanging rope in a small engine scene and checks its shape and length frame by frame. A
 * test places the two ends, steps the engine, and reads the chain's points and the line drawn
 * through the same rope points. Covered are the straight layout of the first frame, the sag at
 * rest, a magnet flying out and back, and the faults reported for an incomplete set-up. The shape
 * tests need at least one step before they read points, since the chain is laid out on its first
 * frame.
 */
#include "game/sea/rope/RopeChain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/LineRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/sea/rope/RopeController.h"

namespace game::Rope {
namespace {

// Sixty steps make one simulated second, which the frame counts below rely on.
constexpr float kFrame = 1.0f / 60.0f;

// Eight rope points from "Tip" to "End" moved by a chain, drawn by a line made after it.
struct ChainScene {
    ChainScene(engine::Vec3 from, engine::Vec3 to) {
        engine.BuildScene([&](engine::Scene& scene) {
            tip = &scene.CreateNode("Tip").GetTransform();
            end = &scene.CreateNode("End").GetTransform();
            tip->SetPosition(from);
            end->SetPosition(to);
            chain = &scene.CreateNode("Chain").AddComponent<RopeChain>();
            chain->rodTip = *tip;
            chain->magnetEnd = *end;
            engine::Node& lineNode = scene.CreateNode("Line");
            line = &lineNode.AddComponent<engine::LineRenderer>();
            auto& controller = lineNode.AddComponent<RopeController>();
            for (int k = 0; k < 8; ++k) {
                // Scattered on purpose: the chain lays them out on its first frame.
                engine::Transform& point =
                    scene.CreateNode("Rope " + std::to_string(k)).GetTransform();
                // The x values run 0, 1, 4, 9 up to 49 and y is -5, so an even, level row of
                // points can't be left over from the set-up.
                point.SetPosition({static_cast<float>(k * k), -5.0f, 3.0f});
                // Chain and controller refer to the same transforms in the same order: what the
                // chain writes is what the line reads.
                chain->ropeFragments.emplace_back(point);
                controller.ropeFragments.emplace_back(point);
            }
        });
    }

    // Greatest distance of a chain point below the straight line between the ends.
    float Sag() const {
        const engine::Vec3 a = chain->Points().front();
        const engine::Vec3 b = chain->Points().back();
        float deepest = 0.0f;
        const std::size_t n = chain->Points().size();
        for (std::size_t k = 0; k < n; ++k) {
            // Each point is compared with the chord at its own index, not at its nearest place,
            // which suits evenly spaced points. With ends at x 0 and 7 and y 2, point 3 is held
            // against (3, 2, 0); at y 1.3 it counts as 0.7 deep. Points above the chord count as
            // 0. At least two points are needed, or n - 1 would make the division meaningless.
            const float t = static_cast<float>(k) / static_cast<float>(n - 1);
            const engine::Vec3 onChord = a * (1.0f - t) + b * t;
            deepest = std::max(deepest, onChord.y - chain->Points()[k].y);
        }
        return deepest;
    }

    // The pointers below lead into the scene this engine holds, so they are usable only while the
    // ChainScene lives.
    engine::Engine engine;
    engine::Transform* tip = nullptr;
    engine::Transform* end = nullptr;
    RopeChain* chain = nullptr;
    engine::LineRenderer* line = nullptr;
};

TEST(RopeChain, FirstFrameLaysTheChainStraightBetweenItsEnds) {
    ChainScene scene({0, 2, 0}, {7, 2, 0});
    scene.engine.Step(kFrame);
    const std::vector<engine::Vec3>& points = scene.chain->Points();
    ASSERT_EQ(points.size(), 8u);
    // Eight points make seven segments, so a 7 m span puts point k at x = k. The points lie on the
    // chord itself in this frame, although the line is already longer than the span by the slack
    // factor.
    for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_NEAR(points[k].x, static_cast<float>(k), 1e-5f);
        EXPECT_FLOAT_EQ(points[k].y, 2.0f);
    }
    EXPECT_FLOAT_EQ(scene.chain->LineLength(), 7.0f * scene.chain->slack);
}

TEST(RopeChain, HangsBetweenItsEndsWithEvenSpacing) {
    ChainScene scene({0, 2, 0}, {7, 2, 0});
    // Two simulated seconds give the chain time to come to rest before its shape is measured.
    for (int frame = 0; frame < 120; ++frame) scene.engine.Step(kFrame);

    const std::vector<engine::Vec3>& points = scene.chain->Points();
    EXPECT_EQ(points.front(), scene.tip->Position());
    EXPECT_EQ(points.back(), scene.end->Position());
    // A line 3 % longer than the span sags by about sqrt(3/8 x 7 x 0.21) = 0.74 m.
    EXPECT_GT(scene.Sag(), 0.4f);
    EXPECT_LT(scene.Sag(), 1.0f);
    // The rope's length is shared by seven segments: 7.21 m gives 1.03 m each, and a gap may be
    // off by 5 %, about 0.05 m.
    const float segment = scene.chain->LineLength() / 7.0f;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        EXPECT_NEAR(glm::length(points[k + 1] - points[k]), segment, 0.05f * segment) << k;
        EXPECT_LT(points[k].y, 2.0f + 1e-4f) << "no point rises above the ends";
    }
    // The deepest point is in the middle, and the chain is at rest.
    EXPECT_LT(points[3].y, points[1].y);
    // With eight points no single one is in the middle; 3 and 4 are the lowest pair, so each side
    // is compared with a point nearer its end.
    EXPECT_LT(points[4].y, points[6].y);
    // A copy, so that the next step can't change it. Moving less than 1 mm in a frame means a
    // speed below 0.06 m/s.
    const engine::Vec3 settled = points[3];
    scene.engine.Step(kFrame);
    EXPECT_NEAR(glm::length(scene.chain->Points()[3] - settled), 0.0f, 1e-3f);
}

TEST(RopeChain, PaysOutAndReelsInWithTheMagnetAndTheLineFollowsInTheSameFrame) {
    ChainScene scene({0, 2, 0}, {0.5f, 1.5f, 0.5f});
    scene.engine.Step(kFrame);
    // The magnet flies 12 m out in a second, then comes back.
    for (int frame = 1; frame <= 120; ++frame) {
        // t rises from 0 to 1 over the first 60 frames and falls back to 0 by frame 120. At frame
        // 30 it is 0.5, which puts the magnet at height 4.5 and z 6.5; at frame 60 it is back at
        // height 1.5 with z 12.5.
        const float t = frame <= 60 ? static_cast<float>(frame) / 60.0f
                                    : static_cast<float>(120 - frame) / 60.0f;
        scene.end->SetPosition({0.5f, 1.5f + 3.0f * std::sin(t * 3.14159f), 0.5f + 12.0f * t});
        scene.engine.Step(kFrame);
        const float span = glm::length(scene.end->Position() - scene.tip->Position());
        // The length follows the span of the current frame, both outwards and back, and 0.5 m is
        // its lower limit. At the start the span is about 0.87 m.
        EXPECT_NEAR(scene.chain->LineLength(), std::max(span * scene.chain->slack, 0.5f), 1e-3f);
        // The line drawn in this frame ends on the magnet where it is in this frame.
        EXPECT_EQ(scene.line->GetPosition(0), scene.tip->Position()) << frame;
        EXPECT_EQ(scene.line->GetPosition(scene.line->PositionCount() - 1), scene.end->Position())
            << frame;
        for (const engine::Vec3& point : scene.chain->Points()) {
            // An assertion rather than an expectation: once one point is no longer finite, the
            // later distances would say nothing.
            ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
            // Never far from the straight line between its ends: it looks like a line.
            const engine::Vec3 chord = scene.end->Position() - scene.tip->Position();
            const engine::Vec3 offset = point - scene.tip->Position();
            // Finds the nearest place on the chord, with 0 at the tip and 1 at the magnet; the
            // clamp keeps it between the ends. The ends differ by 0.5 in x throughout, so the
            // divisor is never zero.
            const float along =
                std::clamp(glm::dot(offset, chord) / glm::dot(chord, chord), 0.0f, 1.0f);
            EXPECT_LT(glm::length(offset - chord * along), 3.0f) << frame;
        }
    }
}

TEST(RopeChain, SceneCheckNamesWhatIsMissing) {
    engine::Engine engine;
    RopeChain* chain = nullptr;
    engine.BuildScene([&](engine::Scene& scene) {
        chain = &scene.CreateNode("Chain").AddComponent<RopeChain>();
        // Adds one empty reference, which breaks two rules at once: there are too few rope points,
        // and the one there is isn't set. The check must list each fault in this order instead of
        // stopping at the first.
        chain->ropeFragments.emplace_back();
        chain->iterations = 0;
        chain->damping = 1.5f;
    });
    std::vector<std::string> faults;
    chain->CheckScene(faults);
    EXPECT_THAT(faults, ::testing::ElementsAre(
                            "Rope.RopeChain on 'Chain': rodTip is not set",
                            "Rope.RopeChain on 'Chain': magnetEnd is not set",
                            "Rope.RopeChain on 'Chain': ropeFragments holds 1 rope points; at "
                            "least 2 are needed",
                            "Rope.RopeChain on 'Chain': ropeFragments[0] is not set",
                            "Rope.RopeChain on 'Chain': iterations is 0; at least 1 is needed",
                            "Rope.RopeChain on 'Chain': damping is 1.500000; it must lie between "
                            "0 and 1"));
    // It runs without them and touches nothing.
    engine.Step(kFrame);
}

}  // namespace
}  // namespace game::Rope
