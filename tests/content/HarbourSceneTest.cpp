#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HarbourFixture.h"
#include "content/HarbourScene.h"
#include "game/flow/Manager.h"
#include "game/flow/SceneCheck.h"

namespace content::test {
namespace {

TEST(HarbourScene, ShippedCataloguePassesTheSceneCheckAtTheSea) {
    Harbour harbour;
    EXPECT_EQ(game::CheckScene(harbour.engine), std::vector<std::string>{});
    harbour.Step();
    EXPECT_TRUE(harbour.GetManager().PlayStarted());
    EXPECT_EQ(harbour.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace content::test
