#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/Engine.h"

namespace engine {
namespace {

class CountingSystem : public EngineSystem {
public:
    int animatePasses = 0;
    void OnAnimate(Engine& /*engine*/) override { ++animatePasses; }
};

// Adds several systems from inside its own pass, enough to make the engine's list grow
// its storage while it is being walked.
class SpawningSystem : public EngineSystem {
public:
    int toSpawn = 0;
    void OnAnimate(Engine& engine) override {
        for (; toSpawn > 0; --toSpawn) engine.AddSystem(std::make_unique<CountingSystem>());
    }
};

TEST(EngineSystems, SystemAddedDuringAPassJoinsFromTheNextPass) {
    Engine engine;
    SpawningSystem& spawner = engine.AddSystem(std::make_unique<SpawningSystem>());
    spawner.toSpawn = 40;
    engine.Step(1.0f / 60.0f);
    CountingSystem* added = engine.FindSystem<CountingSystem>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->animatePasses, 0);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(added->animatePasses, 1);
}

}  // namespace
}  // namespace engine
