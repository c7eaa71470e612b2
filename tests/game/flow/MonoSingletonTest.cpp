#include "game/flow/MonoSingleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "game/GameFixture.h"
#include "game/flow/Manager.h"

namespace game::test {
namespace {

// A service that counts its initialisations; Initialize asks for the instance again,
// which must not run it twice, and reads its own flag on the way.
class Counter final : public MonoSingleton<Counter> {
public:
    int initializations = 0;
    bool flagDuringInitialize = true;
    Counter* nestedAnswer = nullptr;
    void Initialize() override {
        ++initializations;
        flagDuringInitialize = initialized;
        nestedAnswer = Instance(GetEngine());
    }
};

void BuildCounter(engine::Scene& scene) {
    scene.CreateNode("Counter").AddComponent<Counter>();
}

TEST(MonoSingleton, FindsTheFirstActiveInstanceAndInitializesItOnce) {
    engine::Engine engine;
    EXPECT_EQ(Counter::Instance(engine), nullptr);  // never created

    engine::Node& hidden = engine.GetScene().CreateNode("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Counter>();
    EXPECT_EQ(Counter::Instance(engine), nullptr);  // inactive ones are not found

    Counter& first = engine.GetScene().CreateNode("first").AddComponent<Counter>();
    Counter& second = engine.GetScene().CreateNode("second").AddComponent<Counter>();
    EXPECT_FALSE(first.initialized);
    EXPECT_EQ(Counter::Instance(engine), &first);
    EXPECT_TRUE(first.initialized);
    EXPECT_FALSE(first.flagDuringInitialize);  // set only once Initialize has returned
    EXPECT_EQ(first.nestedAnswer, &first);
    EXPECT_EQ(Counter::Instance(engine), &first);
    EXPECT_EQ(first.initializations, 1);
    EXPECT_EQ(second.initializations, 0);

    // The cache holds while the instance lives, also once it is hidden.
    first.GetNode().SetActive(false);
    EXPECT_EQ(Counter::Instance(engine), &first);

    first.GetNode().Destroy();
    engine.Step(kFrame);
    EXPECT_EQ(Counter::Instance(engine), &second);
    EXPECT_EQ(second.initializations, 1);
}

// Fails its first Initialize.
class Flaky final : public MonoSingleton<Flaky> {
public:
    int attempts = 0;
    void Initialize() override {
        if (++attempts == 1) throw std::runtime_error("not ready");
    }
};

TEST(MonoSingleton, AnInitializeThatThrowsLeavesItUninitializedAndRunsAgainNextTime) {
    engine::Engine engine;
    Flaky& flaky = engine.GetScene().CreateNode("flaky").AddComponent<Flaky>();
    EXPECT_THROW(Flaky::Instance(engine), std::runtime_error);
    EXPECT_FALSE(flaky.initialized);
    EXPECT_EQ(Flaky::Instance(engine), &flaky);
    EXPECT_TRUE(flaky.initialized);
    EXPECT_EQ(flaky.attempts, 2);
    EXPECT_EQ(Flaky::Instance(engine), &flaky);
    EXPECT_EQ(flaky.attempts, 2);
}

TEST(MonoSingleton, ReloadedSceneGivesTheNewInstance) {
    engine::Engine engine;
    engine.RegisterScene(0, BuildCounter);
    engine.LoadScene(0);
    const engine::Ref<Counter> old = Counter::Instance(engine);
    ASSERT_TRUE(old);
    engine.LoadScene(0);
    EXPECT_FALSE(old);
    Counter* fresh = Counter::Instance(engine);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->initializations, 1);
}

TEST(MonoSingleton, CacheFromAnotherEngineIsNeverUsed) {
    {
        auto gone = std::make_unique<engine::Engine>();
        BuildCounter(gone->GetScene());
        ASSERT_NE(Counter::Instance(*gone), nullptr);
    }  // the cache now names an object of a registry that is gone
    engine::Engine a;
    EXPECT_EQ(Counter::Instance(a), nullptr);
    BuildCounter(a.GetScene());
    Counter* inA = Counter::Instance(a);
    ASSERT_NE(inA, nullptr);

    // Two engines at once: each asks for its own.
    engine::Engine b;
    EXPECT_EQ(Counter::Instance(b), nullptr);
    BuildCounter(b.GetScene());
    Counter* inB = Counter::Instance(b);
    ASSERT_NE(inB, nullptr);
    EXPECT_NE(inA, inB);
    EXPECT_EQ(Counter::Instance(a), inA);
    EXPECT_EQ(inA->initializations, 1);
}

TEST(MonoSingleton, ManagerAfterAReloadOfTheFirstScene) {
    GameFixture game;
    game.Step();
    const engine::Ref<Manager> old = &game.GetManager();
    ASSERT_TRUE(old->initialized);
    game.engine.LoadScene(0);
    EXPECT_FALSE(old);
    Manager* fresh = Manager::Instance(game.engine);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(engine::Ref<Manager>(fresh), old);
    EXPECT_TRUE(fresh->initialized);
}

}  // namespace
}  // namespace game::test
