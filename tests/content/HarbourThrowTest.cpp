#include <gtest/gtest.h>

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
