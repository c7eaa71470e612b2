// Each stage opened directly is drawn with its find and its tool in view: hiding either
// changes the picture where it should be.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HarbourFixture.h"
#include "content/HarbourScene.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/flow/CollectableObject.h"
#include "render/GlContext.h"
#include "render/Renderer.h"

namespace content::test {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

struct StageView {
    int stage;
    const char* tool;  // the node that is the stage's tool
};

constexpr StageView kViews[] = {
    {0, "Magnet"}, {1, "Spatula"},    {2, "Chisel tool"},
    {3, "Nozzle"}, {4, "Customer A"}, {5, "Bath tank"},
};

class HarbourRender : public ::testing::Test {
protected:
    HarbourRender() : gl_(kWidth, kHeight) {}

    void SetUp() override {
        SEAFINDS_REQUIRE_GL(gl_);
        std::string error;
        ASSERT_TRUE(renderer_.Initialise(error)) << error;
    }

    std::vector<std::uint8_t> Draw(Harbour& harbour) {
        std::vector<std::uint8_t> pixels;
        renderer_.Render(harbour.engine, kWidth, kHeight);
        renderer_.ReadPixels(kWidth, kHeight, pixels);
        return pixels;
    }

    // Pixels of the box (fractions of the screen) that differ by more than a shade
    // between the picture with `node` shown and with it hidden.
    int Changed(Harbour& harbour, engine::Node& node, float x0, float y0, float x1, float y1) {
        const std::vector<std::uint8_t> shown = Draw(harbour);
        node.SetActive(false);
        const std::vector<std::uint8_t> hidden = Draw(harbour);
        node.SetActive(true);
        int changed = 0;
        for (int y = static_cast<int>(y0 * kHeight); y < static_cast<int>(y1 * kHeight); ++y) {
            for (int x = static_cast<int>(x0 * kWidth); x < static_cast<int>(x1 * kWidth); ++x) {
                const std::size_t i =
                    4 * (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x));
                int difference = 0;
                for (int c = 0; c < 3; ++c) difference += std::abs(shown[i + c] - hidden[i + c]);
                if (difference > 12) ++changed;
            }
        }
        return changed;
    }

    render::test::GlContext gl_;
    render::Renderer renderer_;
};

TEST_F(HarbourRender, EachStageOpenedDirectlyShowsItsFindAndItsTool) {
    for (const StageView& view : kViews) {
        const HarbourStart start{view.stage, FirstFindThrough(ShippedCatalogue(), view.stage)};
        SCOPED_TRACE("stage " + std::to_string(view.stage));
        Harbour harbour(start, kWidth, kHeight);
        harbour.StepSeconds(1.5f);  // the flash has faded, the bubble has come
        engine::Node& find = harbour.Find(start.findIndex)->GetNode();
        engine::Node* tool = harbour.engine.GetScene().FindNode(view.tool);
        ASSERT_NE(tool, nullptr) << view.tool;
        const int pixels = kWidth * kHeight;
        if (view.stage == 0) {
            // At the sea the find lies out on the water; the magnet hangs at the rod.
            EXPECT_GT(Changed(harbour, find, 0.0f, 0.0f, 1.0f, 1.0f), 20);
            EXPECT_GT(Changed(harbour, *tool, 0.0f, 0.0f, 1.0f, 1.0f), 10);
            continue;
        }
        // The find (a thin anchor, here, perhaps turned edge-on on the shop's platform)
        // covers a share of the middle of the screen, the tool some of the screen.
        EXPECT_GT(Changed(harbour, find, 0.25f, 0.25f, 0.75f, 0.75f), pixels / 200);
        EXPECT_GT(Changed(harbour, *tool, 0.0f, 0.0f, 1.0f, 1.0f), pixels / 400) << view.tool;
    }
}

}  // namespace
}  // namespace content::test
