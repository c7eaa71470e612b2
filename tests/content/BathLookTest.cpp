// The find's coat and glow in the bath, window by window, as BathLook leaves them for the
// renderer: headless, read from the material the stage writes.
#include <gtest/gtest.h>

#include <string>

#include "HarbourFixture.h"
#include "HarbourPlay.h"
#include "content/scene/BathLook.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/flow/CollectableObject.h"
#include "game/stages/Electrolyzing.h"

namespace content::test {
namespace {

struct Look {
    engine::Color coat;
    engine::Color glow;
};

class BathLookTest : public ::testing::Test {
protected:
    BathLookTest()
        : index_(FirstFindThrough(ShippedCatalogue(), kElectrolyzing)),
          harbour_({kElectrolyzing, index_}),
          bath_(harbour_.StageAs<game::Electrolyzing>(kElectrolyzing)) {}

    // Opens the stage and dips the find in with a drag down, the finger kept on it.
    void Dip() {
        harbour_.StepSeconds(0.6f);
        const float w = static_cast<float>(harbour_.Width());
        const float h = static_cast<float>(harbour_.Height());
        finger_.Press({w * 0.5f, h * 0.6f});
        finger_.Glide({w * 0.5f, h * 0.3f}, 0.5f);
        ASSERT_EQ(bath_.currentState, game::Electrolyzing::State::In);
    }
    // Takes the find out with a drag up.
    void TakeOut() {
        const float w = static_cast<float>(harbour_.Width());
        const float h = static_cast<float>(harbour_.Height());
        finger_.Glide({w * 0.5f, h * 0.6f}, 0.3f);
        finger_.Lift();
    }
    void Until(float progress) {
        ASSERT_TRUE(StepUntil(
            harbour_, [&] { return bath_.progress >= progress; }, 30.0f))
            << "the bath never reached " << progress;
    }
    Look Now() {
        auto* renderer = harbour_.Find(index_)->GetNode().GetComponent<engine::MeshRenderer>();
        const engine::Material& look = *renderer->SharedMaterials().at(0);
        return {look.GetColor(game::Electrolyzing::colorProperty),
                look.GetColor(game::Electrolyzing::emissionColorProperty)};
    }
    const engine::Color& Glow() const { return bath_.emissionColor; }

    int index_;
    Harbour harbour_;
    game::Electrolyzing& bath_;
    Finger finger_{harbour_};
};

TEST_F(BathLookTest, TheRustDissolvesThenTheMetalGlowsThenItBurnsDark) {
    ASSERT_GT(Glow().r, Glow().b) << "the scene's glow is warm";
    Dip();
    // On the way: the coat thins as the stage writes it, no glow yet.
    Until(bath_.perfectProgress * 0.5f);
    EXPECT_NEAR(Now().coat.a, 1.0f - bath_.progress / bath_.perfectProgress, 1e-4f);
    EXPECT_EQ(Now().glow, engine::Color::Black());

    // In the window: bare metal (no coat at all) with the whole glow.
    Until((bath_.perfectProgress + game::Electrolyzing::kPerfectEnd) * 0.5f);
    EXPECT_EQ(Now().coat.a, 0.0f);
    EXPECT_EQ(Now().glow, Glow());

    // Past it: the burnt coat comes back as the stage's alpha says, the glow dies with it.
    Until(0.9f);
    const float over = (bath_.progress - game::Electrolyzing::kPerfectEnd) / 0.2f;
    const engine::Color burnt = harbour_.engine.GetScene().FindFirst<BathLook>()->burnt;
    const Look late = Now();
    EXPECT_NEAR(late.coat.a, over, 1e-4f);
    EXPECT_EQ(late.coat.r, burnt.r);
    EXPECT_NEAR(late.glow.r, Glow().r * (1.0f - over), 1e-4f);
    EXPECT_NEAR(late.glow.g, Glow().g * (1.0f - over), 1e-4f);

    // Taken out: the glow fades out and the coat stays as it was.
    TakeOut();
    harbour_.StepSeconds(BathLook::kFadeSeconds + 0.1f);
    EXPECT_EQ(Now().glow, (engine::Color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_NEAR(Now().coat.a, late.coat.a, 0.05f);
    EXPECT_EQ(harbour_.Errors(), std::vector<std::string>{});
}

TEST_F(BathLookTest, TakenOutInTheWindowTheFindKeepsItsCleanMetal) {
    Dip();
    Until(bath_.perfectProgress + 0.05f);
    EXPECT_EQ(Now().glow, Glow());
    TakeOut();
    EXPECT_STREQ(bath_.Evaluate(), "Perfect");
    harbour_.StepSeconds(BathLook::kFadeSeconds + 0.1f);
    EXPECT_EQ(Now().coat.a, 0.0f) << "no coat over the clean metal";
    EXPECT_EQ(Now().glow, (engine::Color{0.0f, 0.0f, 0.0f, 1.0f})) << "the glow is gone";
}

}  // namespace
}  // namespace content::test
