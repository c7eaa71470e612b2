#include "autoplay/ThrowAim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace autoplay {
namespace {

// A sea where the reach grows with the square of the swipe up, above a shortest throw
// that every lesser swipe makes, and the landing drifts sideways by a fixed bias.
struct Sea {
    float reach = 40.0f;  // metres out for a swipe of one screen width up
    float least = 0.35f;  // swipes up below this throw as this
    float bias = 1.5f;    // metres to the right at no sideways swipe
    float slope = 1.1f;
    engine::Vec2 Land(engine::Vec2 swipe) const {
        const float up = std::max(swipe.y, least);
        const float out = reach * up * up;
        return {bias + slope * (swipe.x / up) * out, out};
    }
};

TEST(ThrowAim, LearnsFromWhereItsThrowsCameDownUntilTheyLandOnTheTarget) {
    const Sea sea;
    ThrowAim aim;
    const engine::Vec2 targets[] = {{-2.7f, 8.9f}, {4.1f, 9.2f},  {1.3f, 14.5f}, {-2.9f, 14.2f},
                                    {0.9f, 8.9f},  {5.5f, 14.1f}, {2.9f, 12.0f}};
    int hits = 0;
    for (int round = 0; round < 3; ++round) {
        for (const engine::Vec2 target : targets) {
            const engine::Vec2 swipe = aim.SwipeFor(target);
            const engine::Vec2 landed = sea.Land(swipe);
            aim.Observe(swipe, landed);
            if (round > 0) {
                EXPECT_LT(glm::distance(landed, target), 0.8f)
                    << "target " << target.x << ", " << target.y;
                hits += glm::distance(landed, target) < 0.8f ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(hits, 14);
    // It foretells where a swipe it has seen the like of comes down.
    const engine::Vec2 swipe{0.1f, 0.55f};
    EXPECT_LT(glm::distance(aim.Predict(swipe), sea.Land(swipe)), 0.8f);
}

TEST(ThrowAim, ATargetNearerThanTheShortestThrowGetsAShortSwipeNotANegativeOne) {
    const Sea sea;
    ThrowAim aim;
    for (const float up : {0.3f, 0.5f, 0.6f}) aim.Observe({0.0f, up}, sea.Land({0.0f, up}));
    const engine::Vec2 swipe = aim.SwipeFor({1.5f, 2.0f});
    EXPECT_GE(swipe.y, ThrowAim::kShortestUp);
    EXPECT_LE(swipe.y, 0.36f);
    EXPECT_TRUE(std::isfinite(swipe.x));
    // And nothing to go on yet: the first guess, within the swipes a person makes.
    const ThrowAim fresh;
    const engine::Vec2 guess = fresh.SwipeFor({0.0f, ThrowAim::kGuessOut});
    EXPECT_NEAR(guess.y, ThrowAim::kGuessUp, 1e-4f);
    EXPECT_NEAR(guess.x, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace autoplay
