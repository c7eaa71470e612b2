#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "HarbourFixture.h"
#include "HarbourPlay.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"

namespace content::test {
namespace {

// Every find lies where a throw within the stage's limits reaches it: aimed by swiping
// (the real physics, the real stage), the magnet comes down on the find and catches it.
TEST(HarbourThrow, EveryFindCanBeCaughtBySwiping) {
    const std::size_t count = ShippedCatalogue().finds.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = ShippedCatalogue().finds[i].name;
        Harbour layout;
        const engine::Vec3 lies = layout.Find(static_cast<int>(i))->GetTransform().Position();
        const std::optional<Swipe> swipe = AimAt({lies.x, lies.z});
        ASSERT_TRUE(swipe.has_value()) << name << " at " << lies.x << ", " << lies.z;

        Harbour harbour;
        harbour.Step();
        ThrowAndLand(harbour, *swipe);
        harbour.StepSeconds(0.3f);
        const game::Magnet& magnet = *harbour.StageAs<game::Throwing>(0).magnet;
        ASSERT_TRUE(magnet.currentObject) << name << ": the throw at it caught nothing";
        EXPECT_EQ(magnet.currentObject.Get(), harbour.Find(static_cast<int>(i))) << name;
    }
}

}  // namespace
}  // namespace content::test

namespace content::test {
namespace {

// A throw far off to the side, where no find lies, brings nothing up: the fisher is
// disappointed, nothing is counted, and the next throw can still catch a find.
TEST(HarbourThrow, AThrowThatCatchesNothingStartsOver) {
    Harbour harbour;
    harbour.Step();
    auto& throwing = harbour.StageAs<game::Throwing>(0);
    const engine::Vec2 limit = throwing.positionLimiter / throwing.forceMultiplier;
    ASSERT_TRUE(ThrowAndLand(harbour, Swipe{{limit.x, 0.0f}}).has_value());
    ASSERT_TRUE(StepUntil(
        harbour, [&] { return throwing.CurrentPhase() == game::Throwing::Phase::Pulling; }, 2.0f));
    Finger finger(harbour);
    while (throwing.CurrentPhase() == game::Throwing::Phase::Pulling) {
        finger.Tap({harbour.Width() * 0.5f, harbour.Height() * 0.3f}, 0.2f);
    }
    EXPECT_FALSE(throwing.magnet->currentObject);
    ASSERT_TRUE(StepUntil(
        harbour, [&] { return throwing.CurrentPhase() == game::Throwing::Phase::Reacting; }, 3.0f));
    EXPECT_TRUE(throwing.faceObjects[1]->ActiveSelf()) << "the disappointed face";
    ASSERT_TRUE(StepUntil(
        harbour, [&] { return throwing.CurrentPhase() == game::Throwing::Phase::Aiming; }, 3.0f));

    EXPECT_EQ(harbour.RunningStages(), std::vector<int>{0});
    EXPECT_EQ(harbour.Settings().GetInt("Stage"), 0);
    EXPECT_EQ(harbour.Settings().GetInt("Level"), 0);
    for (int i = 0; i < static_cast<int>(ShippedCatalogue().finds.size()); ++i) {
        EXPECT_NE(harbour.Find(i), nullptr);
    }
    const engine::Vec3 rest = throwing.magnetParent->Position();
    EXPECT_LT(glm::distance(throwing.magnet->GetTransform().Position(), rest), 1e-3f)
        << "the magnet hangs at the rod again";

    harbour.StepSeconds(0.5f);
    const engine::Vec3 lies = harbour.Find(2)->GetTransform().Position();
    const std::optional<Swipe> aim = AimAt({lies.x, lies.z});
    ASSERT_TRUE(aim.has_value());
    ThrowAndLand(harbour, *aim);
    harbour.StepSeconds(0.3f);
    EXPECT_EQ(throwing.magnet->currentObject.Get(), harbour.Find(2));
}

}  // namespace
}  // namespace content::test

namespace content::test {
namespace {

// A find caught in flight hangs from the magnet with its crust flakes, whose colliders
// have no body of their own: they must not become part of the flying magnet's body (whose
// middle would then lie out at the find, swinging the spinning magnet metres off its
// path). From the release to the sea the magnet moves a frame's flight at a time.
TEST(HarbourThrow, AFindCaughtInFlightLeavesTheMagnetOnItsPath) {
    constexpr int kCrusted = 0;  // the first find has crust flakes
    ASSERT_GT(ShippedCatalogue().finds[kCrusted].crust.pieces, 0);
    Harbour layout;
    const engine::Vec3 lies = layout.Find(kCrusted)->GetTransform().Position();
    const std::optional<Swipe> swipe = AimAt({lies.x, lies.z});
    ASSERT_TRUE(swipe.has_value());

    Harbour harbour;
    harbour.Step();
    auto& throwing = harbour.StageAs<game::Throwing>(0);
    const engine::Transform& magnet = throwing.magnet->GetTransform();
    const engine::Vec2 from{harbour.Width() * 0.5f, harbour.Height() / 7.0f};
    harbour.Down(from);
    harbour.Step();
    harbour.Up(from + harbour.Pixels(swipe->units));
    ASSERT_TRUE(StepUntil(
        harbour, [&] { return throwing.CurrentPhase() == game::Throwing::Phase::Flying; }, 2.0f));
    engine::Vec3 last = magnet.Position();
    float longest = 0.0f;
    bool caughtInFlight = false;
    while (throwing.CurrentPhase() == game::Throwing::Phase::Flying) {
        harbour.Step();
        longest = std::max(longest, glm::distance(magnet.Position(), last));
        last = magnet.Position();
        caughtInFlight = caughtInFlight || throwing.magnet->currentObject;
        ASSERT_LT(harbour.engine.GetTime().time, 10.0) << "the magnet never reached the sea";
    }
    EXPECT_TRUE(caughtInFlight) << "the throw was meant to catch the find before the sea";
    // At most about 10 m/s for one physics step of 0.02 s.
    EXPECT_LT(longest, 0.25f) << "the magnet jumped when it caught the find";
}

}  // namespace
}  // namespace content::test
