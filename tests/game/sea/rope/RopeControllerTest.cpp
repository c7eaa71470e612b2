/*
 * Checks the controller that draws a smooth line through a row of rope points. A LineScene builds
 * the points, the line and, if asked, a chain that moves them; a test then steps the engine and
 * compares the LineRenderer's positions with the rope points. The tests cover the curve itself,
 * reading the points after animation, redrawing without allocation, and set-ups that can't be
 * drawn. The last one goes through the whole game fixture to see that a broken line is reported
 * and keeps play from starting. Line point i belongs to spline position i / splineFactor
 * throughout.
 */
#include "game/sea/rope/RopeController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/services/Log.h"
#include "game/GameFixture.h"
#include "game/flow/Manager.h"
#include "game/sea/rope/CatmullRomSpline.h"
#include "game/sea/rope/RopeChain.h"
#include "render/AllocationCounter.h"

namespace game::Rope {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Rope points at `positions` and a line through them on the node "Line"; with a chain,
// a RopeChain (made first) moves the points between "Tip" and "End".
struct LineScene {
    // The defaults make a drawable line as long as at least three positions are given. With a
    // chain, positions must not be empty, because its ends are placed on the first and last of
    // them.
    explicit LineScene(std::vector<engine::Vec3> positions, int splineFactor = 4,
                       bool withRenderer = true, bool withChain = false) {
        auto sink = std::make_unique<engine::RecordingLogSink>();
        // The plain pointer is kept because the sink itself is handed over in the next line. The
        // sink is set before the scene is built, so messages logged during building are recorded
        // too.
        log = sink.get();
        engine.Log().SetSink(std::move(sink));
        engine.BuildScene([&](engine::Scene& scene) {
            // The same list of references goes to the chain and the controller, so both work on
            // the same transforms in the same order.
            std::vector<engine::Ref<engine::Transform>> fragments;
            for (std::size_t k = 0; k < positions.size(); ++k) {
                engine::Node& point = scene.CreateNode("Rope " + std::to_string(k));
                point.GetTransform().SetPosition(positions[k]);
                points.push_back(&point.GetTransform());
                fragments.emplace_back(point.GetTransform());
            }
            if (withChain) {
                tip = &scene.CreateNode("Tip").GetTransform();
                end = &scene.CreateNode("End").GetTransform();
                tip->SetPosition(positions.front());
                end->SetPosition(positions.back());
                chain = &scene.CreateNode("Chain").AddComponent<RopeChain>();
                chain->rodTip = *tip;
                chain->magnetEnd = *end;
                chain->ropeFragments = fragments;
            }
            engine::Node& node = scene.CreateNode("Line");
            // Without a renderer, line stays null, and a test must check it before use.
            if (withRenderer) line = &node.AddComponent<engine::LineRenderer>();
            controller = &node.AddComponent<RopeController>();
            controller->splineFactor = splineFactor;
            controller->ropeFragments = fragments;
        });
    }

    // Holds the scene and the sink, so the pointers below are valid only as long as this object.
    // They may also go stale earlier, when a test destroys a node.
    engine::Engine engine;
    engine::RecordingLogSink* log = nullptr;
    std::vector<engine::Transform*> points;
    engine::LineRenderer* line = nullptr;
    RopeController* controller = nullptr;
    engine::Transform* tip = nullptr;
    engine::Transform* end = nullptr;
    RopeChain* chain = nullptr;
};

TEST(RopeController, ThirteenLinePointsThroughFourRopePoints) {
    LineScene scene({{0, 0, 0}, {1, 2, 0}, {3, 2.5f, 1}, {4.3f, 0.1f, 1.7f}});
    scene.engine.Step(kFrame);
    ASSERT_TRUE(scene.controller->Drawing());
    // Four rope points make three segments of four steps each, plus the closing point: 3 * 4 + 1 =
    // 13.
    ASSERT_EQ(scene.line->PositionCount(), 13);
    // Line point 4k is rope point k, exactly; the last one too.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(scene.line->GetPosition(4 * k),
                  scene.points[static_cast<std::size_t>(k)]->Position())
            << "rope point " << k;
    }
    // Between them the spline of each axis, at i / splineFactor.
    const RopeController& controller = *scene.controller;
    // The controller keeps one list of numbers per axis, and the three splines are evaluated at
    // the same position to give one line point.
    EXPECT_EQ(controller.xPositions, (std::vector<float>{0, 1, 3, 4.3f}));
    for (int i = 0; i < 13; ++i) {
        const float u = static_cast<float>(i) / 4.0f;
        const engine::Vec3 expected{controller.splineX.GetValue(u), controller.splineY.GetValue(u),
                                    controller.splineZ.GetValue(u)};
        EXPECT_NEAR(glm::length(scene.line->GetPosition(i) - expected), 0.0f, 1e-6f) << i;
    }
    // The curve bulges past the straight chord between rope points 1 and 2, as a smooth
    // line through the neighbours does, and stays near it.
    const engine::Vec3 middle = scene.line->GetPosition(6);
    // Line point 6 is at spline position 1.5, the middle of the segment between rope points 1 and
    // 2. In y the four values are 0, 2, 2.5, 0.1 with tangents 1.25 and -0.95, so the curve is at
    // 2.25 + 2.2 / 8 = 2.525, which is 0.275 above the chord. With x and z the distance is about
    // 0.28, between the two limits.
    const engine::Vec3 chordMiddle =
        (scene.points[1]->Position() + scene.points[2]->Position()) * 0.5f;
    EXPECT_GT(glm::length(middle - chordMiddle), 0.01f);
    EXPECT_LT(glm::length(middle - chordMiddle), 0.5f);
}

TEST(RopeController, DrawsTheRopePointsWhereAnimationLeftThemThisFrame) {
    LineScene scene({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}});
    // An animator on rope point 1 lifts it from y 2 to y 5 over one second.
    auto clip = std::make_shared<engine::AnimationClip>("Lift", 1.0f, false);
    clip->AddPositionTrack("", {{0.0f, {1, 2, 0}}, {1.0f, {1, 5, 0}}});
    auto controller = std::make_shared<engine::AnimatorController>("Rope");
    controller->AddState("Lift", clip);
    // The animator is added after the controller. If components simply ran in the order they were
    // made, the line would be drawn before the point moves and lag one frame behind.
    scene.points[1]->GetNode().AddComponent<engine::Animator>().SetController(controller);
    float lastY = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        scene.engine.Step(kFrame);
        const engine::Vec3 point = scene.points[1]->Position();
        // Line point 4 is rope point 1, as splineFactor is 4. The comparison is exact because the
        // spline passes through its values.
        EXPECT_EQ(scene.line->GetPosition(4), point) << "frame " << frame;
        // The rise is checked only from the third frame on, which leaves the animation two frames
        // to get going. Without any movement, a line drawn from old positions would pass as well.
        if (frame > 1) {
            EXPECT_GT(point.y, lastY) << "the point did not move: the test shows nothing";
        }
        lastY = point.y;
    }
}

TEST(RopeController, RedrawAllocatesNothing) {
    // The chain moves the points every frame as well.
    LineScene scene({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}, {5, 1, 2}, {6, 0, 2}}, 4, true,
                    true);
    // Two frames are run before counting starts, so that what is allocated once at the beginning,
    // such as buffers that reach their full size, is not counted.
    scene.engine.Step(kFrame);
    scene.engine.Step(kFrame);

    const std::uint64_t before = render::test::AllocationCount();
    for (int frame = 0; frame < 120; ++frame) {
        // The end moves from x 0 to x 11.9 in steps of 0.1, so the chain and the line have new
        // positions to work out in each frame.
        scene.end->SetPosition({0.1f * static_cast<float>(frame), 0.0f, 5.0f});
        scene.engine.Step(kFrame);
    }
    EXPECT_EQ(render::test::AllocationCount() - before, 0u);
    // Shows that a line with distinct points was really drawn; a controller that draws nothing
    // would also allocate nothing.
    EXPECT_NE(scene.line->GetPosition(0), scene.line->GetPosition(1));
}

TEST(RopeController, UnusableSetUpDrawsNothingAndSaysWhy) {
    struct Case {
        const char* name;
        std::vector<engine::Vec3> points;
        int splineFactor;
        bool withRenderer;
        const char* fault;
    };
    // Each case breaks a single rule, so exactly one fault is expected from it. Two rope points
    // are refused by the controller, although a spline can be evaluated over two values. The large
    // factor would need 2 * 2000000000 + 1 = 4000000001 line points, more than a 32-bit int can
    // count.
    const Case cases[] = {
        {"two rope points",
         {{0, 0, 0}, {1, 0, 0}},
         4,
         true,
         "ropeFragments holds 2 rope points; at least 3 are needed"},
        {"no rope points", {}, 4, true, "ropeFragments holds 0 rope points"},
        {"splineFactor 0",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         0,
         true,
         "splineFactor is 0; at least 1 is needed"},
        {"negative splineFactor",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         -3,
         true,
         "splineFactor is -3"},
        {"splineFactor too large",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         2000000000,
         true,
         "more line points than a line can hold"},
        {"no line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 4, false, "no LineRenderer on its node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineScene scene(c.points, c.splineFactor, c.withRenderer);
        scene.engine.Step(kFrame);
        scene.engine.Step(kFrame);
        EXPECT_FALSE(scene.controller->Drawing());
        if (scene.line != nullptr) {
            EXPECT_EQ(scene.line->PositionCount(), 0);
        }
        // The same wording must turn up in two places: in the log after the controller has run,
        // and in the list from CheckScene, where the component and node name stand in front.
        EXPECT_TRUE(scene.log->Contains(c.fault));
        std::vector<std::string> faults;
        scene.controller->CheckScene(faults);
        // Stops the case here when the count is wrong, because faults[0] is read next.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find("Rope.RopeController on 'Line': "), std::string::npos);
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
}

TEST(RopeController, DestroyedRopePointKeepsItsLastPlace) {
    LineScene scene({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}});
    scene.engine.Step(kFrame);
    // Copied before the node is destroyed, since the transform must not be read afterwards. Line
    // point 12 is rope point 3, the end of the line, and it must still hold after two more frames.
    const engine::Vec3 last = scene.points[3]->Position();
    scene.points[3]->GetNode().Destroy();
    scene.engine.Step(kFrame);
    scene.engine.Step(kFrame);
    EXPECT_EQ(scene.line->GetPosition(12), last);
}

TEST(RopeController, SceneCheckOfTheGameNamesABrokenLine) {
    test::SceneSetup setup;
    // The callback adds its nodes to the game's own scene, so the check runs there as it does for
    // the game.
    setup.extra = [](engine::Scene& scene, Manager*) {
        engine::Node& node = scene.CreateNode("Line");
        node.AddComponent<engine::LineRenderer>();
        auto& line = node.AddComponent<RopeController>();
        // Three rope points and a renderer meet the other rules, which leaves the factor as the
        // only fault on this node.
        line.splineFactor = 0;
        for (int k = 0; k < 3; ++k)
            line.ropeFragments.emplace_back(scene.CreateNode("Point").GetTransform());
        // A hidden line is checked as well.
        engine::Node& hidden = scene.CreateNode("Hidden line");
        hidden.SetActive(false);
        hidden.AddComponent<engine::LineRenderer>();
        // Left with its default values: the missing rope points are the only fault, so the default
        // splineFactor has to be a valid one.
        hidden.AddComponent<RopeController>();
    };
    test::GameFixture game(setup);
    game.Step();
    EXPECT_FALSE(game.GetManager().PlayStarted());
    // The list must match completely and in order, so the rest of the fixture's scene may not add
    // a fault of its own.
    EXPECT_THAT(game.GetManager().SceneFaults(),
                ::testing::ElementsAre(
                    "scene check: Rope.RopeController on 'Line': splineFactor is 0; at least 1 "
                    "is needed",
                    "scene check: Rope.RopeController on 'Hidden line': ropeFragments holds 0 "
                    "rope points; at least 3 are needed"));
}

}  // namespace
}  // namespace game::Rope
