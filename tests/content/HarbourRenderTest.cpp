// Each stage opened directly is drawn with its find and its tool in view: hiding either
// changes the picture where it should be.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HarbourFixture.h"
#include "HarbourScreen.h"
#include "content/HarbourScene.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PropertyId.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/flow/CollectableObject.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"
#include "game/stages/Chiseling.h"
#include "game/stages/Cleaning.h"
#include "game/stages/Scraping.h"
#include "game/trading/Customer.h"
#include "game/trading/Trading.h"

namespace content::test {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

// The node that is the stage's tool (the magnet at the sea, the customer at the counter).
engine::Node* ToolOf(Harbour& harbour, int stage) {
    switch (stage) {
        case 0:
            return &harbour.StageAs<game::Throwing>(0).magnet->GetNode();
        case 1:
            return &harbour.StageAs<game::Scraping>(1).equipmentParent->GetNode();
        case 2:
            return &harbour.StageAs<game::Chiseling>(2).equipment->GetNode();
        case 3:
            return &harbour.StageAs<game::Cleaning>(3).equipment->GetNode();
        case 4:
            return &harbour.StageAs<game::Trading>(4).customers.at(0)->GetNode();
        case 5:
            return harbour.engine.GetScene().FindNode("Bath Frame");
        default:
            return nullptr;
    }
}

class HarbourRender : public ::testing::Test {
protected:
    HarbourRender() : screen_(kWidth, kHeight) {}

    void SetUp() override {
        SEAFINDS_REQUIRE_GL(screen_.Context());
        const std::string error = screen_.Initialise();
        ASSERT_EQ(error, "");
    }

    std::vector<std::uint8_t> Draw(Harbour& harbour) { return screen_.Draw(harbour); }
    int Changed(Harbour& harbour, engine::Node& node, ScreenBox box) {
        return static_cast<int>(screen_.Covered(harbour, node, box).size());
    }
    std::vector<std::size_t> Covered(Harbour& harbour, engine::Node& node, ScreenBox box) {
        return screen_.Covered(harbour, node, box);
    }

    HarbourScreen screen_;
};

TEST_F(HarbourRender, EachStageOpenedDirectlyShowsItsFindAndItsTool) {
    for (int stage = 0; stage < kHarbourStageCount; ++stage) {
        const HarbourStart start{stage, FirstFindThrough(ShippedCatalogue(), stage)};
        SCOPED_TRACE("stage " + std::to_string(stage));
        Harbour harbour(start, kWidth, kHeight);
        harbour.StepSeconds(1.5f);  // the flash has faded, the bubble has come
        engine::Node& find = harbour.Find(start.findIndex)->GetNode();
        engine::Node* tool = ToolOf(harbour, stage);
        ASSERT_NE(tool, nullptr);
        const int pixels = kWidth * kHeight;
        if (stage == 0) {
            // At the sea the find lies out on the water; the magnet hangs at the rod.
            EXPECT_GT(Changed(harbour, find, {}), 20);
            EXPECT_GT(Changed(harbour, *tool, {}), 10);
            continue;
        }
        // The find (a thin anchor, here, perhaps turned edge-on on the shop's platform)
        // covers a share of the middle of the screen, the tool some of the screen.
        EXPECT_GT(Changed(harbour, find, {0.25f, 0.25f, 0.75f, 0.75f}), pixels / 200);
        EXPECT_GT(Changed(harbour, *tool, {}), pixels / 400) << tool->Name();
    }
}

// A find out of the bath has its corrosion cleared ("_Color" at alpha 0): it is drawn as
// its clean metal, just as a plain material of its base colours and highlight draws it,
// and not black; with the coat on it looks otherwise.
TEST_F(HarbourRender, AFindOutOfTheBathShowsItsCleanMetal) {
    const int index = FirstFindThrough(ShippedCatalogue(), 5);
    Harbour harbour({4, index}, kWidth, kHeight);
    harbour.StepSeconds(1.5f);
    engine::Node& node = harbour.Find(index)->GetNode();
    auto* look = node.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(look, nullptr);
    const std::vector<engine::MaterialPtr> cleared = look->SharedMaterials();
    ASSERT_EQ(cleared.size(), 2u);
    const engine::Material& coated = *cleared[0];
    ASSERT_EQ(coated.Kind(), engine::ShadingKind::LitCoated);
    ASSERT_EQ(coated.GetColor(engine::properties::kColor).a, 0.0f);

    const std::vector<std::size_t> find = Covered(harbour, node, {0.2f, 0.2f, 0.8f, 0.8f});
    ASSERT_GT(find.size(), static_cast<std::size_t>(kWidth * kHeight / 200));
    const std::vector<std::uint8_t> clean = Draw(harbour);

    // The clean metal on its own: the base colours as a plain lit material.
    auto metal = std::make_shared<engine::Material>("Metal", engine::ShadingKind::LitOpaque);
    metal->SetTexture(engine::properties::kMainTex,
                      coated.GetTexture(engine::properties::kUnderTex));
    metal->SetColor(engine::properties::kSpecColor,
                    coated.GetColor(engine::properties::kSpecColor));
    metal->SetFloat(engine::properties::kShininess,
                    coated.GetFloat(engine::properties::kShininess));
    look->SetSharedMaterials({metal, cleared[1]});
    const std::vector<std::uint8_t> plain = Draw(harbour);

    // And with the corrosion coat on again.
    auto corroded = coated.Instantiate();
    engine::Color rust = corroded->GetColor(engine::properties::kColor);
    rust.a = 1.0f;
    corroded->SetColor(engine::properties::kColor, rust);
    look->SetSharedMaterials({corroded, cleared[1]});
    const std::vector<std::uint8_t> coat = Draw(harbour);
    look->SetSharedMaterials(cleared);

    long brightness = 0;
    int unlike = 0;
    int coatShows = 0;
    for (const std::size_t i : find) {
        int fromPlain = 0;
        int fromCoat = 0;
        for (int c = 0; c < 3; ++c) {
            brightness += clean[i + c];
            fromPlain += std::abs(clean[i + c] - plain[i + c]);
            fromCoat += std::abs(clean[i + c] - coat[i + c]);
        }
        if (fromPlain > 3) ++unlike;
        if (fromCoat > 12) ++coatShows;
    }
    const auto count = static_cast<long>(find.size());
    EXPECT_GT(brightness / (3 * count), 60) << "the clean find is drawn dark";
    EXPECT_EQ(unlike, 0) << "of " << count << " pixels of the find";
    EXPECT_GT(coatShows, static_cast<int>(count / 2)) << "of " << count << " pixels of the find";
}

}  // namespace
}  // namespace content::test
