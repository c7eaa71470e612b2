#include "game/stages/Cleaning.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PropertyId.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/GameFixture.h"
#include "game/flow/Manager.h"
#include "game/input/InputPanel.h"
#include "game/util/Extensions.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using Pixel = std::pair<int, int>;

constexpr int kWashingIndex = 3;
constexpr int kFindLayer = 8;
constexpr float kDirtAlpha = 0.8f;
constexpr engine::Vec2 kScreenCentre{540.0f, 960.0f};

// Dirt of a test find: no dirt in the columns left of 64, dirt everywhere else, with
// colours that differ from pixel to pixel.
engine::TexturePtr MakeDirt(const std::string& name, int size = Cleaning::kTextureSize,
                            std::function<float(int, int)> alpha = {}) {
    auto texture = std::make_shared<engine::Texture2D>(size, size, true, name);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float a = alpha ? alpha(x, y) : (x < 64 ? 0.0f : kDirtAlpha);
            texture->SetPixel(
                x, y, {static_cast<float>(x) / 255.0f, static_cast<float>(y) / 255.0f, 0.5f, a});
        }
    }
    texture->Apply();
    return texture;
}

// What a washing scene looks like, beyond the fixture's.
struct WashingSetup {
    int paintRadius = 2;
    float rotationSpeed = 0.0f;  // the scene's value: still, so that hits stay put
    bool silent = false;         // played with the engine's silent sound service
    // Runs after the washing content is built: tests spoil the scene here.
    std::function<void(engine::Scene&, Manager*, Cleaning&)> spoil;
};

// Two finds, each a 1 x 1 quad facing the nozzle with its own dirt texture on its
// second material: throwing, washing (3), a fixture stage (5), trading. The nozzle sits
// 2 units in front of its pivot; at the start pose the pivot is at the washing table's
// origin, so the spray meets the middle of the find.
SceneSetup Washing(WashingSetup washing = {}) {
    SceneSetup setup;
    setup.finds = {FindSetup{"Amphora", {0, kWashingIndex, 5, 4}},
                   FindSetup{"Anchor", {0, kWashingIndex, 5, 4}}};
    setup.extra = [washing](engine::Scene& scene, Manager* manager) {
        const engine::MeshPtr quad = engine::MeshBuilder::Quad();
        float x = 0.0f;
        for (const char* name : {"Amphora", "Anchor"}) {
            engine::Node& node = *scene.FindNode(name);
            node.SetLayer(kFindLayer);
            node.GetComponent<engine::MeshRenderer>()->SetMesh(quad);
            node.GetComponent<engine::MeshCollider>()->SetMesh(quad);
            node.GetComponent<engine::BoxCollider>()->SetEnabled(false);  // off once caught
            node.GetComponent<engine::MeshRenderer>()->SharedMaterials()[1]->SetTexture(
                engine::properties::kMainTex, MakeDirt(std::string(name) + " dirt"));
            // Each find lies in the sea on its own, its holders with it.
            node.GetTransform().SetPosition({x, 0.0f, 0.0f});
            for (const auto& stage : node.GetComponent<CollectableObject>()->stages) {
                stage.stageParentTransform->SetPosition({x, 0.0f, 0.0f});
            }
            x += 10.0f;
        }

        engine::Node& stageNode = scene.CreateNode("Washing");
        auto& cleaning = stageNode.AddComponent<Cleaning>();
        engine::Node& content = scene.CreateNode("Washing content");
        content.SetActive(false);
        cleaning.sceneParent = content;
        cleaning.objectParent =
            scene.CreateNode("Washing table", &content.GetTransform()).GetTransform();
        engine::Node& rig = scene.CreateNode("Nozzle rig", &content.GetTransform());
        rig.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        engine::Node& pivot = scene.CreateNode("Nozzle pivot", &rig.GetTransform());
        engine::Node& nozzle = scene.CreateNode("Nozzle", &pivot.GetTransform());
        nozzle.GetTransform().SetLocalPosition({0.0f, 0.0f, -2.0f});
        nozzle.SetActive(false);
        engine::ParticleSettings water;
        water.main.playOnAwake = false;
        // Beside the nozzle, not under it: hiding the nozzle at the end must not stop it.
        cleaning.waterParticle = scene.CreateNode("Water", &pivot.GetTransform())
                                     .AddComponent<engine::ParticleSystem>(water);
        cleaning.equipmentParent = pivot.GetTransform();
        cleaning.equipment = nozzle.GetTransform();
        cleaning.paintRadius = washing.paintRadius;
        cleaning.rotationSpeed = washing.rotationSpeed;
        cleaning.cleanObjectMask = 1u << kFindLayer;
        cleaning.equipmentHorizontalRotation = 20.0f;
        cleaning.equipmentVerticalMovement = {-1.0f, 2.0f};
        manager->progresses[kWashingIndex] = cleaning;
        if (washing.spoil) washing.spoil(scene, manager, cleaning);
    };
    return setup;
}

Cleaning& Stage(GameFixture& game) {
    return dynamic_cast<Cleaning&>(*game.GetManager().progresses[kWashingIndex]);
}

// Ends the throwing stage with `find` and steps until the washing has it (the fixture's
// 0.4 s fade); the washing's own fade then starts.
void HandOver(GameFixture& game, CollectableObject* find) {
    game.Stage(0).EndWith(find);
    Cleaning& cleaning = Stage(game);
    for (int i = 0; i < 60 && cleaning.currentObject.Get() != find; ++i) game.Step();
    ASSERT_EQ(cleaning.currentObject.Get(), find) << "the washing never started";
}

// Steps through the washing's fade until it listens to the input panel.
void WaitForInput(GameFixture& game) {
    for (int i = 0; i < 60 && game.Panel().onTouchStart.ListenerCount() == 0; ++i) game.Step();
    ASSERT_EQ(game.Panel().onTouchStart.ListenerCount(), 1u) << "the washing never took input";
}

// Keeps the shared throttle of the light pulse from leaking between tests: every test
// game starts at game time 0.
struct BuzzThrottle {
    BuzzThrottle() : saved(Extensions::lastValue) { Extensions::lastValue = 0.0f; }
    ~BuzzThrottle() { Extensions::lastValue = saved; }
    BuzzThrottle(const BuzzThrottle&) = delete;
    BuzzThrottle& operator=(const BuzzThrottle&) = delete;
    float saved;
};

// A game whose first find is on the washing table and the washing taking input.
struct WashingGame {
    explicit WashingGame(WashingSetup washing = {})
        : game(washing.silent ? WithoutSound(Washing(washing)) : Washing(washing)) {
        game.Step();
        amphora = game.Find("Amphora");
        HandOver(game, amphora);
        WaitForInput(game);
    }
    Cleaning& cleaning() { return Stage(game); }

    BuzzThrottle throttle;
    GameFixture game;
    CollectableObject* amphora = nullptr;
};

// Pixels of the buffer carrying the washed mark.
std::set<Pixel> Washed(const Cleaning& cleaning) {
    std::set<Pixel> washed;
    for (std::size_t i = 0; i < cleaning.textureData.color.size(); ++i) {
        if (cleaning.textureData.color[i].a == Cleaning::kWashedMark) {
            washed.insert({static_cast<int>(i % 256), static_cast<int>(i / 256)});
        }
    }
    return washed;
}

struct Scan {
    int dirty = 0;
    int washed = 0;
};
Scan ScanOf(const Cleaning& cleaning) {
    Scan scan;
    for (const engine::Color& c : cleaning.textureData.color) {
        if (c.a == 0.0f) continue;
        ++scan.dirty;
        if (c.a == Cleaning::kWashedMark) ++scan.washed;
    }
    return scan;
}

// The pixel the spray meets now, found by the same cast the stage makes.
std::optional<Pixel> AimedPixel(GameFixture& game, Cleaning& cleaning) {
    const engine::Vec3 origin = cleaning.equipment->Position();
    const std::optional<engine::RaycastHit> hit =
        engine::PhysicsWorld::Of(game.engine)
            .Raycast(origin, cleaning.equipmentParent->Position() - origin,
                     Cleaning::kSprayDistance, cleaning.cleanObjectMask);
    if (!hit || !hit->hasTextureCoord) return std::nullopt;
    return Pixel{static_cast<int>(hit->textureCoord.x * 256.0f),
                 static_cast<int>(hit->textureCoord.y * 256.0f)};
}

// The smallest washed count that reaches the threshold, divided in single precision as
// the stage does.
int WashedNeeded(int dirty, float threshold) {
    int washed = 0;
    while (static_cast<float>(washed) / static_cast<float>(dirty) < threshold) ++washed;
    return washed;
}

// Washes pixels directly, row by row from the top right, until `count` are washed,
// leaving the pixels within `keep` of `spared` dirty.
void PrewashTo(Cleaning& cleaning, int count, Pixel spared = {-100, -100}, int keep = 0) {
    for (int y = 255; y >= 0 && cleaning.WashedPixelCount() < count; --y) {
        for (int x = 255; x >= 0 && cleaning.WashedPixelCount() < count; --x) {
            const int dx = x - spared.first;
            const int dy = y - spared.second;
            if (dx * dx + dy * dy <= keep * keep) continue;
            cleaning.ChangeColor(x, y);
        }
    }
    ASSERT_EQ(cleaning.WashedPixelCount(), count);
}

// The next stage (the fixture's controller 5) has taken the find.
bool HandedOn(GameFixture& game) {
    return !game.Stage(5).activations.empty();
}

int Pulses(GameFixture& game, engine::HapticPulse pulse) {
    return game.Haptics().Count(pulse);
}

TEST(Cleaning, DiscsOfRadiusZeroOneAndTwo) {
    WashingGame wash;
    Cleaning& cleaning = wash.cleaning();
    ASSERT_EQ(cleaning.WashedPixelCount(), 0);

    struct Case {
        int radius;
        Pixel centre;
        std::vector<Pixel> offsets;
    };
    const std::vector<Case> cases = {
        {0, {100, 100}, {{0, 0}}},
        // Direct neighbours only: the diagonals lie at the square root of 2.
        {1, {150, 100}, {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}},
        // Distance exactly 2 is washed, (2, 1) at 2.24 is not.
        {2,
         {200, 100},
         {{0, 0},
          {1, 0},
          {-1, 0},
          {0, 1},
          {0, -1},
          {1, 1},
          {1, -1},
          {-1, 1},
          {-1, -1},
          {2, 0},
          {-2, 0},
          {0, 2},
          {0, -2}}},
    };
    std::set<Pixel> expected;
    for (const Case& c : cases) {
        cleaning.Clean(c.centre.first, c.centre.second, c.radius);
        for (const Pixel& o : c.offsets) {
            expected.insert({c.centre.first + o.first, c.centre.second + o.second});
        }
        EXPECT_EQ(Washed(cleaning), expected) << "radius " << c.radius;
    }
    // A negative radius washes nothing.
    cleaning.Clean(120, 200, -1);
    EXPECT_EQ(Washed(cleaning), expected);
    EXPECT_EQ(cleaning.WashedPixelCount(), 19);
}

TEST(Cleaning, TheDiscIsClippedToTheGrid) {
    WashingGame wash;
    Cleaning& cleaning = wash.cleaning();
    // A hit at u = 1.0 gives column 256, just outside: only columns 255 and below wash,
    // and nothing wraps into the next row's first columns.
    cleaning.Clean(256, 100, 2);
    EXPECT_EQ(Washed(cleaning), (std::set<Pixel>{{255, 99}, {255, 100}, {255, 101}, {254, 100}}));
    // Corners and centres far outside the grid.
    cleaning.Clean(256, 256, 2);
    cleaning.Clean(-3, 50, 2);
    cleaning.Clean(2147483647, -2147483647 - 1, 2147483647);
    EXPECT_EQ(Washed(cleaning),
              (std::set<Pixel>{{255, 99}, {255, 100}, {255, 101}, {254, 100}, {255, 255}}));
    // Pixels without dirt (the columns left of 64) are never marked.
    cleaning.Clean(63, 10, 3);
    for (int y = 7; y <= 13; ++y) {
        for (int x = 60; x <= 63; ++x) {
            EXPECT_EQ(cleaning.textureData.color[static_cast<std::size_t>(x + 256 * y)].a, 0.0f);
        }
    }
    EXPECT_TRUE(Washed(cleaning).contains({64, 10}));
    EXPECT_TRUE(Washed(cleaning).contains({66, 10}));
}

TEST(Cleaning, CountsAndTheUploadAlwaysShowTheWholeBuffer) {
    WashingGame wash;
    Cleaning& cleaning = wash.cleaning();
    const engine::TexturePtr target = cleaning.textureData.targetTexture;
    ASSERT_NE(target, nullptr);
    engine::Texture2D reference(256, 256);

    std::uint32_t state = 7u;
    const auto next = [&state](int bound) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(bound));
    };
    for (int round = 0; round < 150; ++round) {
        cleaning.Clean(next(300) - 20, next(300) - 20, next(13));
        const Scan scan = ScanOf(cleaning);
        ASSERT_EQ(cleaning.DirtyPixelCount(), scan.dirty) << "round " << round;
        ASSERT_EQ(cleaning.WashedPixelCount(), scan.washed) << "round " << round;
        for (const float threshold : {0.0f, 0.05f, 0.1f, 0.7f, 1.0f}) {
            cleaning.completeThreshold = threshold;
            ASSERT_EQ(cleaning.Completed(),
                      static_cast<float>(scan.washed) / static_cast<float>(scan.dirty) >= threshold)
                << "round " << round << ", threshold " << threshold;
        }
        if (round % 25 == 0 || round == 149) {
            // What a whole upload of the buffer gives, level by level.
            reference.SetPixels(cleaning.textureData.color);
            reference.Apply();
            for (int level = 0; level < target->MipCount(); ++level) {
                const auto a = target->MipData(level);
                const auto b = reference.MipData(level);
                ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()))
                    << "round " << round << ", level " << level;
            }
        }
    }
    EXPECT_GT(cleaning.WashedPixelCount(), 1000);

    // Washed pixels show clean in the 8-bit form while the buffer tells them apart.
    const std::set<Pixel> washed = Washed(cleaning);
    ASSERT_FALSE(washed.empty());
    const auto [x, y] = *washed.begin();
    EXPECT_EQ(target->GetPixel32(x, y).a, 0);
    EXPECT_EQ(target->GetPixel(x, y).a, Cleaning::kWashedMark);
    EXPECT_EQ(target->GetPixel32(x, y).r,
              engine::Texture2D::ToByte(static_cast<float>(x) / 255.0f));
    EXPECT_EQ(target->GetPixel32(200, 3).a, engine::Texture2D::ToByte(kDirtAlpha));

    // Washing everything: every dirty pixel is marked, the rest stays without dirt.
    cleaning.CleanAll();
    EXPECT_EQ(cleaning.WashedPixelCount(), cleaning.DirtyPixelCount());
    EXPECT_EQ(cleaning.DirtyPixelCount(), 192 * 256);
    EXPECT_EQ(ScanOf(cleaning).washed, 192 * 256);
    for (int level = 0; level < target->MipCount(); ++level) {
        const auto bytes = target->MipData(level);
        for (std::size_t i = 3; i < bytes.size(); i += 4)
            ASSERT_EQ(bytes[i], 0) << "level " << level;
    }
}

TEST(Cleaning, TheSourceTextureIsNeverWritten) {
    struct Source {
        engine::MaterialPtr asset;
        engine::TexturePtr texture;
        std::vector<engine::Color> pixels;
    };
    auto source = std::make_shared<Source>();
    WashingSetup setup;
    setup.spoil = [source](engine::Scene& scene, Manager*, Cleaning&) {
        source->asset =
            scene.FindNode("Amphora")->GetComponent<engine::MeshRenderer>()->SharedMaterials()[1];
        source->texture = source->asset->GetTexture(engine::properties::kMainTex);
        source->pixels.assign(source->texture->Pixels().begin(), source->texture->Pixels().end());
    };
    WashingGame wash(setup);
    Cleaning& cleaning = wash.cleaning();

    // The buffer starts as the source's pixels; the find's own material instance shows
    // the writable copy, the asset it was made from still the source.
    EXPECT_EQ(cleaning.textureData.color, source->pixels);
    auto& renderer = *wash.amphora->GetNode().GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer.HasOwnMaterials());
    EXPECT_NE(renderer.Materials()[1], source->asset);
    EXPECT_EQ(renderer.Materials()[1]->GetTexture(engine::properties::kMainTex),
              cleaning.textureData.targetTexture);
    EXPECT_NE(cleaning.textureData.targetTexture, source->texture);
    EXPECT_EQ(source->asset->GetTexture(engine::properties::kMainTex), source->texture);
    EXPECT_EQ(cleaning.textureData.targetTexture->Name(), "Amphora dirt (washing)");

    cleaning.Clean(128, 128, 12);
    cleaning.CleanAll();
    const std::vector<engine::Color> after(source->texture->Pixels().begin(),
                                           source->texture->Pixels().end());
    EXPECT_EQ(after, source->pixels);
    EXPECT_EQ(source->texture->Version(), 1u);  // its one upload, when it was made
}

TEST(Cleaning, ActivationPresentsTheFindAndTakesInputOnlyAfterTheFade) {
    WashingSetup setup;
    setup.rotationSpeed = 0.1f;
    GameFixture game(Washing(setup));
    game.Step();
    CollectableObject* amphora = game.Find("Amphora");
    HandOver(game, amphora);
    Cleaning& cleaning = Stage(game);
    const engine::Transform& table = *cleaning.objectParent;

    // The find sits at the table in its holder's pose; its collider is on for the spray.
    const engine::Transform* holder = amphora->stages[0].stageParentTransform.Get();
    EXPECT_EQ(amphora->GetTransform().Parent(), holder);
    EXPECT_EQ(holder->Parent(), &table);
    EXPECT_EQ(holder->LocalPosition(), engine::Vec3(0.0f));
    EXPECT_NEAR(glm::distance(amphora->GetTransform().Position(), table.Position()), 0.0f, 1e-5f);
    EXPECT_TRUE(amphora->meshCollider->Enabled());
    EXPECT_TRUE(cleaning.sceneParent->ActiveSelf());
    EXPECT_TRUE(cleaning.equipment->GetNode().ActiveSelf());
    EXPECT_TRUE(game.Tutorial(3).ActiveSelf());
    EXPECT_EQ(cleaning.equipmentMovementPositions, engine::Vec2(25.0f, 0.5f));
    EXPECT_NEAR(cleaning.equipmentParent->LocalEulerAngles().y, 25.0f, 1e-4f);
    EXPECT_EQ(cleaning.equipmentParent->LocalPosition(), engine::Vec3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(Pulses(game, engine::HapticPulse::Medium), 1);
    ASSERT_EQ(cleaning.DirtyPixelCount(), 192 * 256);

    // The turntable turns by one step in the activation's own frame, then every frame.
    float turn = cleaning.rotationSpeed;
    EXPECT_EQ(cleaning.rotation, turn);
    game.Step(10);
    for (int i = 0; i < 10; ++i) turn += cleaning.rotationSpeed;
    EXPECT_EQ(cleaning.rotation, turn);
    EXPECT_NEAR(table.LocalEulerAngles().y, turn, 1e-4f);

    // A touch during the fade is not seen.
    EXPECT_EQ(game.Panel().onTouchStart.ListenerCount(), 0u);
    game.Down(kScreenCentre);
    game.Step();
    EXPECT_FALSE(cleaning.waterParticle->IsPlaying());
    EXPECT_EQ(cleaning.WashedPixelCount(), 0);
    game.Up(kScreenCentre);
    WaitForInput(game);
    EXPECT_EQ(game.Panel().onDrag.ListenerCount(), 1u);
    EXPECT_EQ(game.Panel().onTouchEnd.ListenerCount(), 1u);
    EXPECT_EQ(Pulses(game, engine::HapticPulse::Medium), 2);
    EXPECT_FLOAT_EQ(game.Flash().Alpha(), 0.0f);
}

TEST(Cleaning, TheSprayWashesWhereTheNozzlePointsInEveryFrameATouchLasts) {
    WashingSetup setup;
    setup.paintRadius = 1;
    setup.spoil = [](engine::Scene&, Manager*, Cleaning& cleaning) {
        cleaning.equipmentVerticalSensitivity = 0.01f;  // small steps of the aim
    };
    WashingGame wash(setup);
    GameFixture& game = wash.game;
    Cleaning& cleaning = wash.cleaning();
    const std::optional<Pixel> first = AimedPixel(game, cleaning);
    ASSERT_TRUE(first.has_value());

    // The first frame of the touch sprays at once.
    game.Down(kScreenCentre);
    game.Step();
    EXPECT_TRUE(cleaning.waterParticle->IsPlaying());
    const auto disc = [](Pixel c) {
        return std::set<Pixel>{c,
                               {c.first + 1, c.second},
                               {c.first - 1, c.second},
                               {c.first, c.second + 1},
                               {c.first, c.second - 1}};
    };
    std::set<Pixel> expected = disc(*first);
    EXPECT_EQ(Washed(cleaning), expected);
    EXPECT_EQ(Pulses(game, engine::HapticPulse::Light), 1);

    // Holding on the same spot washes nothing new; the light pulse is throttled.
    game.Step(5);
    EXPECT_EQ(Washed(cleaning), expected);
    EXPECT_EQ(Pulses(game, engine::HapticPulse::Light), 1);
    game.StepSeconds(0.15f);
    EXPECT_EQ(Pulses(game, engine::HapticPulse::Light), 2);

    // A drag upwards raises the nozzle; the next frame sprays higher on the find. The
    // hint goes with the first drag.
    EXPECT_TRUE(game.Tutorial(3).ActiveSelf());
    game.Move(kScreenCentre + engine::Vec2(0.0f, 20.0f));
    game.Step();
    EXPECT_FALSE(game.Tutorial(3).ActiveSelf());
    const float raised = 0.5f + 0.01f * (20.0f * InputPanel::kReferenceWidth / 1080.0f);
    EXPECT_NEAR(cleaning.equipmentMovementPositions.y, raised, 1e-5f);
    const std::optional<Pixel> second = AimedPixel(game, cleaning);
    ASSERT_TRUE(second.has_value());
    EXPECT_GT(second->second, first->second + 20);
    for (const Pixel& p : disc(*second)) expected.insert(p);
    EXPECT_EQ(Washed(cleaning), expected);

    // Lifting the finger stops the water and the spray.
    game.Up(kScreenCentre + engine::Vec2(0.0f, 20.0f));
    game.Step();
    EXPECT_FALSE(cleaning.waterParticle->IsPlaying());
    game.Move(kScreenCentre);  // a pointer moving without a press is no drag
    game.Step(5);
    EXPECT_EQ(Washed(cleaning), expected);
}

TEST(Cleaning, DragsHoldTheNozzleWithinItsLimits) {
    WashingGame wash;
    GameFixture& game = wash.game;
    Cleaning& cleaning = wash.cleaning();
    const float unit = InputPanel::kReferenceWidth / 1080.0f;  // reference units per pixel

    // The start pose lies outside the 20-degree limit; the first drag, however small,
    // brings it in.
    game.Down(kScreenCentre);
    game.Move(kScreenCentre + engine::Vec2(10.0f, 0.0f));
    game.Step();
    EXPECT_EQ(cleaning.equipmentMovementPositions.x, 20.0f);
    // A drag to the right lowers the yaw, down to the limit.
    game.Move(kScreenCentre + engine::Vec2(60.0f, 0.0f));
    game.Step();
    EXPECT_NEAR(cleaning.equipmentMovementPositions.x, 20.0f - 0.2f * 50.0f * unit, 1e-4f);
    game.Move(kScreenCentre + engine::Vec2(600.0f, 0.0f));
    game.Step();
    EXPECT_EQ(cleaning.equipmentMovementPositions.x, -20.0f);
    EXPECT_NEAR(engine::WrapDegrees(cleaning.equipmentParent->LocalEulerAngles().y), 340.0f, 1e-3f);
    // Heights stop at the lowest and the highest.
    game.Move(kScreenCentre + engine::Vec2(600.0f, -500.0f));
    game.Step();
    EXPECT_EQ(cleaning.equipmentMovementPositions.y, -1.0f);
    EXPECT_EQ(cleaning.equipmentParent->LocalPosition(), engine::Vec3(0.0f, -1.0f, 0.0f));
    game.Move(kScreenCentre + engine::Vec2(-600.0f, 500.0f));
    game.Step();
    EXPECT_EQ(cleaning.equipmentMovementPositions, engine::Vec2(20.0f, 2.0f));
    EXPECT_EQ(cleaning.equipmentParent->LocalPosition(), engine::Vec3(0.0f, 2.0f, 0.0f));
    game.Up(kScreenCentre);
    game.Step();
}

TEST(Cleaning, TheCompletionTestRunsOnlyInFramesThatHit) {
    WashingSetup setup;
    setup.paintRadius = 0;
    setup.spoil = [](engine::Scene&, Manager*, Cleaning& cleaning) {
        cleaning.equipmentVerticalSensitivity = 0.01f;
    };
    WashingGame wash(setup);
    GameFixture& game = wash.game;
    Cleaning& cleaning = wash.cleaning();
    const engine::Vec2 above = kScreenCentre + engine::Vec2(0.0f, 40.0f);

    // A first touch sprays one pixel, then a drag lifts the nozzle over the find's top.
    game.Down(kScreenCentre);
    game.Step();
    EXPECT_EQ(cleaning.WashedPixelCount(), 1);
    game.Move(above);
    game.Step();
    ASSERT_FALSE(AimedPixel(game, cleaning).has_value());
    game.Up(above);
    game.Step();

    // Washed far enough now, but nothing sprays: no test, however long.
    PrewashTo(cleaning, WashedNeeded(cleaning.DirtyPixelCount(), 0.7f));
    ASSERT_TRUE(cleaning.Completed());
    game.Step(10);
    EXPECT_FALSE(cleaning.IsRoutineRunning("EndEquipment"));

    // A touch that misses: water, but no test and no pulse.
    const int pulses = Pulses(game, engine::HapticPulse::Light);
    game.Down(above);
    game.Step(10);
    EXPECT_TRUE(cleaning.waterParticle->IsPlaying());
    EXPECT_FALSE(cleaning.IsRoutineRunning("EndEquipment"));
    EXPECT_EQ(Pulses(game, engine::HapticPulse::Light), pulses);

    // Back on the find: that very frame completes.
    game.Move(kScreenCentre);
    game.Step();
    EXPECT_TRUE(cleaning.IsRoutineRunning("EndEquipment"));
    EXPECT_EQ(game.Panel().onTouchStart.ListenerCount(), 0u);
    EXPECT_EQ(cleaning.WashedPixelCount(), cleaning.DirtyPixelCount());
}

TEST(Cleaning, TheFirstPaintedFrameAtSeventyPercentEndsTheStage) {
    WashingSetup setup;
    setup.paintRadius = 0;
    WashingGame wash(setup);
    GameFixture& game = wash.game;
    Cleaning& cleaning = wash.cleaning();
    const std::optional<Pixel> aim = AimedPixel(game, cleaning);
    ASSERT_TRUE(aim.has_value());
    const int needed = WashedNeeded(cleaning.DirtyPixelCount(), cleaning.completeThreshold);
    EXPECT_EQ(needed, 34407);  // 70 % of 49,152 dirty pixels, in single precision

    // Two short: the spray's own pixel makes one.
    PrewashTo(cleaning, needed - 2, *aim);
    game.Down(kScreenCentre);
    game.Step();
    EXPECT_EQ(cleaning.WashedPixelCount(), needed - 1);
    EXPECT_FALSE(cleaning.IsRoutineRunning("EndEquipment"));

    // Washing the same spot again changes nothing and counts nothing.
    const std::vector<engine::Color> before = cleaning.textureData.color;
    const std::uint64_t version = cleaning.textureData.targetTexture->Version();
    game.Step(5);
    EXPECT_EQ(cleaning.WashedPixelCount(), needed - 1);
    EXPECT_EQ(cleaning.textureData.color, before);
    EXPECT_EQ(cleaning.textureData.targetTexture->Version(), version);
    EXPECT_FALSE(cleaning.IsRoutineRunning("EndEquipment"));

    // One more pixel reaches the mark; the next painted frame ends the stage.
    cleaning.ChangeColor(70, 0);
    ASSERT_EQ(cleaning.WashedPixelCount(), needed);
    EXPECT_FALSE(cleaning.IsRoutineRunning("EndEquipment"));
    game.Step();
    EXPECT_TRUE(cleaning.IsRoutineRunning("EndEquipment"));
}

TEST(Cleaning, TheEndWashesTheRestTurnsTheFindBackAndHandsItOnOnce) {
    WashingSetup setup;
    setup.paintRadius = 12;
    setup.rotationSpeed = 0.5f;
    WashingGame wash(setup);
    GameFixture& game = wash.game;
    Cleaning& cleaning = wash.cleaning();
    const std::optional<Pixel> aim = AimedPixel(game, cleaning);
    ASSERT_TRUE(aim.has_value());
    PrewashTo(cleaning, WashedNeeded(cleaning.DirtyPixelCount(), 0.7f) - 1, *aim, 14);

    game.Down(kScreenCentre);
    game.Step();
    ASSERT_TRUE(cleaning.IsRoutineRunning("EndEquipment"));
    const std::uint64_t completedIn = game.engine.GetTime().frameCount;
    EXPECT_EQ(Pulses(game, engine::HapticPulse::Medium), 3);  // start, input, completion

    // At once: no more input, the nozzle and the hint hidden (the player never dragged),
    // everything washed, the find showing fully clean.
    EXPECT_EQ(game.Panel().onTouchStart.ListenerCount(), 0u);
    EXPECT_EQ(game.Panel().onDrag.ListenerCount(), 0u);
    EXPECT_EQ(game.Panel().onTouchEnd.ListenerCount(), 0u);
    EXPECT_FALSE(cleaning.equipment->GetNode().ActiveSelf());
    EXPECT_FALSE(game.Tutorial(3).ActiveSelf());
    EXPECT_EQ(cleaning.WashedPixelCount(), cleaning.DirtyPixelCount());
    const auto bytes = cleaning.textureData.targetTexture->MipData(0);
    for (std::size_t i = 3; i < bytes.size(); i += 4) ASSERT_EQ(bytes[i], 0);

    // The turntable stops; the find turns back over 0.75 s. The water, still held, stops
    // only then: lifting the finger meanwhile reaches no handler.
    const float turned = cleaning.rotation;
    game.Up(kScreenCentre);
    game.Step(10);
    EXPECT_EQ(cleaning.rotation, turned);
    EXPECT_TRUE(cleaning.waterParticle->IsPlaying());
    game.StepSeconds(0.75f);
    EXPECT_NEAR(engine::Angle(cleaning.objectParent->Rotation(), engine::kIdentityQuat), 0.0f,
                1e-3f);
    EXPECT_FALSE(cleaning.waterParticle->IsPlaying());
    EXPECT_TRUE(game.GetManager().confettiEffect->IsPlaying());
    EXPECT_TRUE(game.GetManager().shineEffect->IsPlaying());
    EXPECT_FALSE(HandedOn(game));

    // 0.75 s of celebration, 0.4 s of flash, then the hand-over.
    while (!HandedOn(game) && game.engine.GetTime().frameCount < completedIn + 200) game.Step();
    const auto frames = static_cast<int>(game.engine.GetTime().frameCount - completedIn);
    EXPECT_NEAR(frames, 114, 3);  // 1.9 s at 60 frames per second
    EXPECT_FALSE(cleaning.sceneParent->ActiveSelf());
    EXPECT_FLOAT_EQ(game.Flash().Alpha(), 1.0f);
    EXPECT_EQ(game.Stage(5).activations[0].findName, "Amphora");
    game.Step(120);
    EXPECT_EQ(game.Stage(5).activations.size(), 1u);
    EXPECT_EQ(game.Settings().GetInt("Stage"), 2);  // the throw and the washing
}

TEST(Cleaning, OnlyTheCurrentFindsOwnSurfaceIsPainted) {
    // Between the nozzle and the find: first a crate (no texture coordinate), then the
    // surface of another object with coordinates of its own.
    WashingSetup setup;
    setup.paintRadius = 3;
    setup.spoil = [](engine::Scene& scene, Manager*, Cleaning& cleaning) {
        engine::Node& crate = scene.CreateNode("Crate", &cleaning.sceneParent->GetTransform());
        crate.SetLayer(kFindLayer);
        crate.GetTransform().SetPosition({0.0f, 0.0f, -0.5f});
        crate.AddComponent<engine::BoxCollider>(engine::Vec3(0.6f));
        engine::Node& other =
            scene.CreateNode("Other surface", &cleaning.sceneParent->GetTransform());
        other.SetLayer(kFindLayer);
        other.GetTransform().SetPosition({0.0f, 0.1f, -0.5f});
        other.AddComponent<engine::MeshCollider>(engine::MeshBuilder::Quad());
        other.SetActive(false);
    };
    WashingGame wash(setup);
    GameFixture& game = wash.game;
    Cleaning& cleaning = wash.cleaning();
    PrewashTo(cleaning, WashedNeeded(cleaning.DirtyPixelCount(), 0.7f), {128, 128}, 10);
    const std::vector<engine::Color> before = cleaning.textureData.color;
    engine::Scene& scene = game.engine.GetScene();

    game.Down(kScreenCentre);
    game.Step(3);
    EXPECT_EQ(cleaning.textureData.color, before);
    EXPECT_FALSE(cleaning.IsRoutineRunning("EndEquipment"));  // and no test ran
    EXPECT_EQ(Pulses(game, engine::HapticPulse::Light), 0);

    scene.FindNode("Crate")->SetActive(false);
    scene.FindNode("Other surface")->SetActive(true);
    game.Step(3);
    EXPECT_EQ(cleaning.textureData.color, before);
    EXPECT_FALSE(cleaning.IsRoutineRunning("EndEquipment"));
    EXPECT_EQ(Pulses(game, engine::HapticPulse::Light), 0);

    scene.FindNode("Other surface")->SetActive(false);
    game.Step();
    EXPECT_TRUE(cleaning.IsRoutineRunning("EndEquipment"));
    EXPECT_EQ(Pulses(game, engine::HapticPulse::Light), 1);
}

TEST(Cleaning, ASecondFindStartsAfresh) {
    WashingSetup setup;
    setup.paintRadius = 12;
    WashingGame wash(setup);
    GameFixture& game = wash.game;
    Cleaning& cleaning = wash.cleaning();
    PrewashTo(cleaning, WashedNeeded(cleaning.DirtyPixelCount(), 0.7f) - 1, {128, 128}, 14);
    game.Down(kScreenCentre);
    game.Move(kScreenCentre + engine::Vec2(0.0f, 15.0f));
    game.Step();
    game.Up(kScreenCentre);
    ASSERT_TRUE(cleaning.IsRoutineRunning("EndEquipment"));
    const engine::MaterialPtr amphoraDirt =
        wash.amphora->GetNode().GetComponent<engine::MeshRenderer>()->Materials()[1];
    const engine::TexturePtr amphoraTexture = cleaning.textureData.targetTexture;
    while (!HandedOn(game)) game.Step();

    // The rest of the first find's road; the throwing stage starts again.
    game.Stage(5).End();
    while (game.Stage(4).activations.empty()) game.Step();
    game.Stage(4).End();
    while (game.Find("Amphora") != nullptr) game.Step();
    CollectableObject* anchor = game.Find("Anchor");
    HandOver(game, anchor);
    WaitForInput(game);

    EXPECT_EQ(cleaning.WashedPixelCount(), 0);
    EXPECT_EQ(cleaning.DirtyPixelCount(), 192 * 256);
    EXPECT_NE(cleaning.textureData.targetTexture, amphoraTexture);
    EXPECT_EQ(cleaning.textureData.targetTexture->Name(), "Anchor dirt (washing)");
    EXPECT_EQ(amphoraDirt->GetTexture(engine::properties::kMainTex), amphoraTexture);
    EXPECT_EQ(amphoraTexture->GetPixel32(200, 200).a, 0);
    EXPECT_EQ(cleaning.equipmentMovementPositions, engine::Vec2(25.0f, 0.5f));
    EXPECT_TRUE(cleaning.equipment->GetNode().ActiveSelf());
    EXPECT_TRUE(game.Tutorial(3).ActiveSelf());
    EXPECT_TRUE(cleaning.sceneParent->ActiveSelf());

    // And it can be washed to the end too.
    PrewashTo(cleaning, WashedNeeded(cleaning.DirtyPixelCount(), 0.7f) - 1, {128, 128}, 14);
    game.Down(kScreenCentre);
    game.Step();
    EXPECT_TRUE(cleaning.IsRoutineRunning("EndEquipment"));
    while (game.Stage(5).activations.size() < 2) game.Step();
    EXPECT_EQ(game.Stage(5).activations[1].findName, "Anchor");
}

TEST(Cleaning, AFindWithNothingToWashEndsAfterItsFade) {
    struct Case {
        const char* what;
        std::function<engine::TexturePtr()> texture;
        const char* logged;
    };
    const Case cases[] = {
        {"no dirt", [] { return MakeDirt("Clean", 256, [](int, int) { return 0.0f; }); },
         "its dirt texture 'Clean' has no pixel of non-zero alpha; nothing to wash"},
        {"a small texture", [] { return MakeDirt("Small", 128); },
         "its dirt texture 'Small' is 128 x 128 pixels; washing needs 256 x 256; nothing to "
         "wash"},
        {"no texture", [] { return engine::TexturePtr(); },
         "its second material has no \"_MainTex\" texture; nothing to wash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture game(Washing());
        game.Step();
        ASSERT_TRUE(game.GetManager().PlayStarted());
        // Changed after the scene check, which would have refused it.
        CollectableObject* amphora = game.Find("Amphora");
        amphora->GetNode().GetComponent<engine::MeshRenderer>()->SharedMaterials()[1]->SetTexture(
            engine::properties::kMainTex, c.texture());
        HandOver(game, amphora);
        EXPECT_TRUE(
            game.Log().Contains(std::string("Cleaning 'Washing': find 'Amphora': ") + c.logged))
            << c.logged;
        for (int i = 0; i < 200 && !HandedOn(game); ++i) game.Step();
        EXPECT_TRUE(HandedOn(game));
        EXPECT_EQ(game.Panel().onTouchStart.ListenerCount(), 0u);
        EXPECT_FALSE(game.Tutorial(3).ActiveSelf());
        game.Step(60);
        EXPECT_EQ(game.Stage(5).activations.size(), 1u);
    }
}

TEST(Cleaning, TheSceneCheckRefusesFindsThatCouldNeverBeWashed) {
    struct Case {
        const char* what;
        std::function<void(engine::Scene&, Manager*, Cleaning&)> spoil;
        std::vector<std::string> faults;
    };
    const auto dirtOf = [](engine::Scene& scene, const char* find) {
        return scene.FindNode(find)->GetComponent<engine::MeshRenderer>()->SharedMaterials()[1];
    };
    const std::string prefix = "scene check: Cleaning 'Washing': ";
    const std::vector<Case> cases = {
        {"dirt without alpha",
         [dirtOf](engine::Scene& scene, Manager*, Cleaning&) {
             dirtOf(scene, "Amphora")
                 ->SetTexture(engine::properties::kMainTex,
                              MakeDirt("Clean", 256, [](int, int) { return 0.0f; }));
         },
         {prefix + "find 'Amphora': its dirt texture 'Clean' has no pixel of non-zero alpha, "
                   "so there is no dirt to wash"}},
        {"a texture of another size",
         [dirtOf](engine::Scene& scene, Manager*, Cleaning&) {
             dirtOf(scene, "Anchor")
                 ->SetTexture(engine::properties::kMainTex, MakeDirt("Big", 512));
         },
         {prefix + "find 'Anchor': its dirt texture 'Big' is 512 x 512 pixels; washing needs "
                   "256 x 256"}},
        {"one material",
         [](engine::Scene& scene, Manager*, Cleaning&) {
             auto& renderer = *scene.FindNode("Amphora")->GetComponent<engine::MeshRenderer>();
             renderer.SetSharedMaterials({renderer.SharedMaterials()[0]});
         },
         {prefix + "find 'Amphora': its MeshRenderer has 1 material; the dirt is drawn by a "
                   "second one"}},
        {"a mesh without texture coordinates",
         [](engine::Scene& scene, Manager*, Cleaning&) {
             engine::Mesh bare = *engine::MeshBuilder::Quad();
             bare.name = "Bare";
             bare.uvs.clear();
             scene.FindNode("Anchor")->GetComponent<engine::MeshCollider>()->SetMesh(
                 std::make_shared<const engine::Mesh>(std::move(bare)));
         },
         {prefix + "find 'Anchor': the mesh 'Bare' of its MeshCollider has 0 texture "
                   "coordinates for 4 vertices; the spray reads one per vertex"}},
        {"the stage's own references",
         [](engine::Scene&, Manager*, Cleaning& cleaning) {
             cleaning.equipment = nullptr;
             cleaning.waterParticle = nullptr;
             cleaning.paintRadius = -1;
         },
         {prefix + "equipment is not set", prefix + "waterParticle is not set",
          prefix + "paintRadius is -1; a negative radius washes nothing"}},
        {"a find that skips the washing is not its business",
         [dirtOf](engine::Scene& scene, Manager*, Cleaning&) {
             dirtOf(scene, "Anchor")->SetTexture(engine::properties::kMainTex, nullptr);
             scene.FindNode("Anchor")->GetComponent<CollectableObject>()->stages[1].stageEnabled =
                 false;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WashingSetup setup;
        setup.spoil = c.spoil;
        GameFixture game(Washing(setup));
        game.Step();
        EXPECT_EQ(game.GetManager().SceneFaults(), c.faults);
        EXPECT_EQ(game.GetManager().PlayStarted(), c.faults.empty());
    }
}

// --- Sound --------------------------------------------------------------------------------

// The spray's sound follows the water: what each frame should add to the recording, from
// the water and the celebration as the frame left them.
struct SprayWatch {
    bool water = false;
    bool celebrating = false;
    std::vector<std::string> Expected(GameFixture& game, Cleaning& cleaning) {
        std::vector<std::string> expected;
        const bool waterNow = cleaning.waterParticle->IsPlaying();
        if (!celebrating && game.GetManager().confettiEffect->IsPlaying()) {
            celebrating = true;
            expected.emplace_back("play confetti");
        }
        if (waterNow && !water) expected.emplace_back("loop spray");
        if (!waterNow && water) expected.emplace_back("stop spray");
        water = waterNow;
        return expected;
    }
};

// Washes the amphora to completion with the finger held down throughout (two pixels
// short before the touch: the first painted frame completes), then on until the find is
// handed on.
void WashHeldThroughTheEnd(WashingGame& wash) {
    Cleaning& cleaning = wash.cleaning();
    const std::optional<Pixel> aim = AimedPixel(wash.game, cleaning);
    ASSERT_TRUE(aim.has_value());
    PrewashTo(cleaning, WashedNeeded(cleaning.DirtyPixelCount(), 0.7f) - 1, *aim, 14);
    wash.game.Down(kScreenCentre);
    for (int i = 0; i < 300 && !HandedOn(wash.game); ++i) wash.game.Step();
    ASSERT_TRUE(HandedOn(wash.game));
}

TEST(CleaningSound, TheSprayIsHeldWhileTheWaterRuns) {
    struct Case {
        const char* name;
        bool completes;  // the first painted frame completes the stage
    };
    for (const Case c : {Case{"a touch and its end", false}, Case{"held through the end", true}}) {
        SCOPED_TRACE(c.name);
        WashingSetup setup;
        setup.paintRadius = 12;
        WashingGame wash(setup);
        GameFixture& game = wash.game;
        Cleaning& cleaning = wash.cleaning();
        game.ClearSound();
        SprayWatch watch;
        int frames = 0;
        game.EveryFrame([&] {
            ++frames;
            EXPECT_EQ(game.NewSoundLines(), watch.Expected(game, cleaning)) << frames;
        });
        if (c.completes) {
            WashHeldThroughTheEnd(wash);
            EXPECT_TRUE(watch.celebrating);
            // The finger came up in none of these frames: the end sequence stopped it.
            EXPECT_EQ(game.SoundLines(),
                      (std::vector<std::string>{"loop spray", "play confetti", "stop spray"}));
        } else {
            game.Down(kScreenCentre);
            game.Step(30);
            EXPECT_TRUE(game.Sound().LoopRunning(engine::SoundCue::Spray));
            game.Up(kScreenCentre);
            game.Step();
            EXPECT_EQ(game.SoundLines(), (std::vector<std::string>{"loop spray", "stop spray"}));
            // A second touch sprays again.
            game.Down(kScreenCentre);
            game.Step();
            EXPECT_TRUE(game.Sound().LoopRunning(engine::SoundCue::Spray));
            game.Up(kScreenCentre);
            game.Step();
        }
        EXPECT_FALSE(game.Sound().LoopRunning(engine::SoundCue::Spray));
        EXPECT_EQ(game.Sound().LoopsRunning(), 1) << "only the sea";
    }
}

TEST(CleaningSound, AWashHeldThroughTheEndPlaysTheSameWithoutSound) {
    WashingSetup setup;
    setup.paintRadius = 12;
    WashingGame wash(setup);
    WashHeldThroughTheEnd(wash);
    setup.silent = true;
    WashingGame silent(setup);
    WashHeldThroughTheEnd(silent);
    EXPECT_EQ(wash.game.Outcome(), silent.game.Outcome());
}

TEST(CleaningSound, ASceneThatGoesMidSprayStopsTheSpray) {
    WashingGame wash;
    GameFixture& game = wash.game;
    game.Down(kScreenCentre);
    game.Step();
    ASSERT_TRUE(game.Sound().LoopRunning(engine::SoundCue::Spray));
    game.engine.LoadScene(0);
    EXPECT_FALSE(game.Sound().LoopRunning(engine::SoundCue::Spray));
    EXPECT_FALSE(game.Sound().LoopRunning(engine::SoundCue::SeaAmbience)) << "the manager went";
    game.Step();
    EXPECT_EQ(game.Sound().LoopsRunning(), 1) << "the fresh manager's sea";
}

}  // namespace
}  // namespace game::test
