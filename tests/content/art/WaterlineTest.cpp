// Things under the sea cast no sun shadow, and what a mud shell hides there is not
// drawn; above the surface both come back: a handful of renderers moved across the
// surface, and the harbour's finds in the sea and on the bench.
#include "content/art/Waterline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../HarbourFixture.h"
#include "content/FindsCatalogue.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/flow/CollectableObject.h"
#include "game/stages/Mud.h"

namespace content::art::test {
namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

engine::MeshRenderer& Cube(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                           Vec3 at) {
    engine::Node& node = scene.CreateNode(name, parent);
    node.GetTransform().SetLocalPosition(at);
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(engine::MeshBuilder::Box(Vec3(1.0f)));  // 1 m: its top 0.5 m up
    return renderer;
}

TEST(Waterline, CastsOnlyWhatReachesAboveTheSurfaceAsItMoves) {
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    engine::Node& group = scene.CreateNode("Find");
    engine::MeshRenderer& deep = Cube(scene, "Deep", &group.GetTransform(), {0.0f, -2.0f, 0.0f});
    // Its top exactly at the surface: nothing of it above the water.
    engine::MeshRenderer& flush = Cube(scene, "Flush", &group.GetTransform(), {0.0f, -0.5f, 0.0f});
    engine::MeshRenderer& poking =
        Cube(scene, "Poking", &group.GetTransform(), {3.0f, -0.45f, 0.0f});
    // Turned 45 degrees about x, a cube reaches half its diagonal up: 0.707 m.
    engine::MeshRenderer& turned =
        Cube(scene, "Turned", &group.GetTransform(), {6.0f, -0.6f, 0.0f});
    turned.GetTransform().SetLocalEulerAngles({45.0f, 0.0f, 0.0f});
    engine::MeshRenderer& never = Cube(scene, "Never", &group.GetTransform(), {9.0f, -3.0f, 0.0f});
    never.SetCastsShadows(false);

    auto& waterline = scene.CreateNode("Waterline").AddComponent<Waterline>();
    waterline.WatchCasters(group);
    EXPECT_EQ(waterline.casters.size(), 4u) << "every caster, and not the one that never casts";
    engine.Step(kFrame);
    EXPECT_FALSE(deep.CastsShadows());
    EXPECT_FALSE(flush.CastsShadows());
    EXPECT_TRUE(poking.CastsShadows());
    EXPECT_TRUE(turned.CastsShadows());
    EXPECT_FALSE(never.CastsShadows());

    // Raised out of the water (through its parent), it casts again; sunk, it stops.
    group.GetTransform().SetPosition({0.0f, 2.5f, 0.0f});
    engine.Step(kFrame);
    EXPECT_TRUE(deep.CastsShadows());
    EXPECT_TRUE(flush.CastsShadows());
    EXPECT_FALSE(never.CastsShadows()) << "one that never cast is left alone above the water";
    group.GetTransform().SetPosition({0.0f, -5.0f, 0.0f});
    engine.Step(kFrame);
    EXPECT_FALSE(poking.CastsShadows());
    EXPECT_FALSE(turned.CastsShadows());

    // A surface set elsewhere, and a renderer gone from the scene dropped from the list.
    waterline.seaLevel = -10.0f;
    deep.GetNode().Destroy();  // carried out at the end of the frame
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(waterline.casters.size(), 3u);
    EXPECT_TRUE(flush.CastsShadows());
}

TEST(Waterline, WhatTheShellHidesIsDrawnOnlyAboveTheSurface) {
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    engine::Node& find = scene.CreateNode("Find");
    find.GetTransform().SetPosition({0.0f, -3.0f, 0.0f});
    engine::MeshRenderer& body = find.AddComponent<engine::MeshRenderer>();
    body.SetMesh(engine::MeshBuilder::Box(Vec3(1.0f)));
    engine::MeshRenderer& flake = Cube(scene, "Flake", &find.GetTransform(), {0.0f, 0.5f, 0.0f});
    engine::Node& shell = scene.CreateNode("Shell", &find.GetTransform());
    engine::MeshRenderer& lump = Cube(scene, "Lump", &shell.GetTransform(), {0.0f, 0.8f, 0.0f});

    auto& waterline = scene.CreateNode("Waterline").AddComponent<Waterline>();
    waterline.WatchEnclosed(find, shell);
    ASSERT_EQ(waterline.enclosed.size(), 2u) << "the body and the flake, not the shell's lump";
    engine.Step(kFrame);
    EXPECT_FALSE(body.Enabled());
    EXPECT_FALSE(flake.Enabled());
    EXPECT_TRUE(lump.Enabled()) << "the shell itself is drawn";
    EXPECT_TRUE(lump.CastsShadows()) << "casting is left to the casters' list";

    // The flake breaks the surface first; then the whole find is out.
    find.GetTransform().SetPosition({0.0f, -0.6f, 0.0f});
    engine.Step(kFrame);
    EXPECT_FALSE(body.Enabled());
    EXPECT_TRUE(flake.Enabled());
    find.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    engine.Step(kFrame);
    EXPECT_TRUE(body.Enabled());
    EXPECT_TRUE(flake.Enabled());
}

// A find at `at` with a shell of three lumps of one material beside it.
struct ShelledFind {
    ShelledFind(engine::Scene& scene, Vec3 at) : node(scene.CreateNode("Find")) {
        node.GetTransform().SetPosition(at);
        engine::Node& s = scene.CreateNode("Shell", &node.GetTransform());
        shell = &s;
        for (int i = 0; i < 3; ++i) {
            engine::MeshRenderer& lump = Cube(scene, "Lump " + std::to_string(i), &s.GetTransform(),
                                              {0.6f * i, 0.0f, 0.3f * i});
            lump.GetTransform().SetLocalEulerAngles({0.0f, 30.0f * i, 0.0f});
            lump.SetSharedMaterial(mud);
            lumps.push_back(&lump);
        }
    }
    engine::Node& node;
    engine::Node* shell = nullptr;
    engine::MaterialPtr mud = std::make_shared<engine::Material>("Mud");
    std::vector<engine::MeshRenderer*> lumps;
};

TEST(Waterline, AShellLyingStillIsDrawnAsOneMeshUntilItsFindMoves) {
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    ShelledFind find(scene, {2.0f, -3.0f, 5.0f});
    find.node.GetTransform().SetLocalEulerAngles({10.0f, 70.0f, 0.0f});
    auto& waterline = scene.CreateNode("Waterline").AddComponent<Waterline>();
    waterline.StandInFor(find.node, *find.shell, "Stand-in");
    ASSERT_EQ(waterline.standIns.size(), 1u);
    engine.Step(kFrame);

    engine::Node* node = scene.FindNode("Stand-in");
    ASSERT_NE(node, nullptr);
    const engine::MeshRenderer* standIn = node->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->SharedMaterial(), find.mud);
    // The lumps' triangles, in place: the same world box as theirs.
    const auto worldBox = [](const engine::MeshRenderer& r, engine::Bounds& box) {
        for (const Vec3& p : r.GetMesh()->positions) {
            const Vec3 world = r.GetTransform().TransformPoint(p);
            box.min = glm::min(box.min, world);
            box.max = glm::max(box.max, world);
        }
    };
    engine::Bounds lumps{Vec3(1.0e9f), Vec3(-1.0e9f)};
    engine::Bounds merged = lumps;
    std::size_t triangles = 0;
    for (const engine::MeshRenderer* lump : find.lumps) {
        EXPECT_FALSE(lump->Enabled()) << lump->GetNode().Name();
        triangles += lump->GetMesh()->TriangleCount();
        worldBox(*lump, lumps);
    }
    worldBox(*standIn, merged);
    EXPECT_EQ(standIn->GetMesh()->TriangleCount(), triangles);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(merged.min[axis], lumps.min[axis], 1.0e-5f);
        EXPECT_NEAR(merged.max[axis], lumps.max[axis], 1.0e-5f);
    }
    EXPECT_EQ(standIn->CastsShadows(), false) << "it lies under the water, like its lumps";

    // Caught: the find moves a millimetre, and its lumps are drawn again for good.
    find.node.GetTransform().SetPosition({2.0f, -2.999f, 5.0f});
    engine.Step(kFrame);
    for (const engine::MeshRenderer* lump : find.lumps) EXPECT_TRUE(lump->Enabled());
    EXPECT_TRUE(waterline.standIns.empty());
    engine.Step(kFrame);
    EXPECT_EQ(scene.FindNode("Stand-in"), nullptr);
    find.node.GetTransform().SetPosition({2.0f, -3.0f, 5.0f});
    engine.Step(kFrame);
    for (const engine::MeshRenderer* lump : find.lumps) EXPECT_TRUE(lump->Enabled());
}

TEST(Waterline, AShellThatLosesALumpOrMixesMaterialsIsDrawnPieceByPiece) {
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    auto& waterline = scene.CreateNode("Waterline").AddComponent<Waterline>();

    ShelledFind chiselled(scene, {0.0f, -3.0f, 0.0f});
    waterline.StandInFor(chiselled.node, *chiselled.shell, "Chiselled");
    engine.Step(kFrame);
    chiselled.lumps.front()->GetNode().Destroy();
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(scene.FindNode("Chiselled"), nullptr);
    for (std::size_t i = 1; i < chiselled.lumps.size(); ++i) {
        EXPECT_TRUE(chiselled.lumps[i]->Enabled());
    }

    ShelledFind mixed(scene, {5.0f, -3.0f, 0.0f});
    mixed.lumps.back()->SetSharedMaterial(std::make_shared<engine::Material>("Sand"));
    waterline.StandInFor(mixed.node, *mixed.shell, "Mixed");
    engine.Step(kFrame);
    EXPECT_EQ(scene.FindNode("Mixed"), nullptr);
    EXPECT_TRUE(waterline.standIns.empty());
    for (const engine::MeshRenderer* lump : mixed.lumps) EXPECT_TRUE(lump->Enabled());
}

// Every renderer of a find, with its mud and crust.
std::vector<engine::MeshRenderer*> RenderersOf(const game::CollectableObject& find) {
    return find.GetNode().GetComponentsInChildren<engine::MeshRenderer>(true);
}

bool InMud(const engine::MeshRenderer& renderer, const game::CollectableObject& find) {
    const game::Mud* mud = find.mud.Get();
    for (const engine::Node* n = &renderer.GetNode(); mud != nullptr && n != nullptr;
         n = n->ParentNode()) {
        if (n == &mud->GetNode()) return true;
    }
    return false;
}

TEST(Waterline, FindsInTheSeaCastNothingAndShowOnlyTheirMudInOneMeshThenComeBack) {
    content::test::Harbour sea;
    sea.Step(2);
    int lying = 0;
    int hidden = 0;
    const int finds = static_cast<int>(content::test::ShippedBlueprints().size());
    for (int i = 0; i < finds; ++i) {
        const game::CollectableObject* find = sea.Find(i);
        ASSERT_NE(find, nullptr);
        for (const engine::MeshRenderer* renderer : RenderersOf(*find)) {
            const std::string& name = renderer->GetNode().Name();
            // A lump may break the surface by a few centimetres: that one still casts.
            const bool under = WorldTop(*renderer, 0.0f) <= 0.0f;
            EXPECT_EQ(renderer->CastsShadows(), !under) << name;
            if (under) ++lying;
            // Inside a mud shell, the body and the crust are left undrawn, and the shell is
            // drawn by its stand-in; without one, all of the find shows through the water.
            const bool standIn = name == find->GetNode().Name() + " mud in the sea";
            const bool shown =
                find->mud.Get() == nullptr || standIn || (!InMud(*renderer, *find) && !under);
            EXPECT_EQ(renderer->Enabled(), shown) << name;
            if (!shown) ++hidden;
        }
    }
    EXPECT_GT(lying, 100) << "the finds lie under the water with their mud and crust";
    EXPECT_GT(hidden, 50) << "most finds lie in mud";
    for (int i = 0; i < finds; ++i) {
        const game::CollectableObject* find = sea.Find(i);
        const engine::Node* standIn =
            sea.engine.GetScene().FindNode(find->GetNode().Name() + " mud in the sea");
        EXPECT_EQ(standIn != nullptr, find->mud.Get() != nullptr) << find->GetNode().Name();
    }

    // Caught, a find's lumps are drawn again on their own; the others keep their stand-ins.
    game::CollectableObject* caught = nullptr;
    for (int i = 0; i < finds && caught == nullptr; ++i) {
        if (sea.Find(i)->mud.Get() != nullptr) caught = sea.Find(i);
    }
    ASSERT_NE(caught, nullptr);
    engine::Transform& pulled = caught->GetTransform();
    pulled.SetPosition(pulled.Position() + Vec3(0.0f, 0.01f, 0.0f));
    sea.Step(2);
    EXPECT_EQ(sea.engine.GetScene().FindNode(caught->GetNode().Name() + " mud in the sea"),
              nullptr);
    for (const engine::MeshRenderer* renderer : RenderersOf(*caught)) {
        if (InMud(*renderer, *caught)) {
            EXPECT_TRUE(renderer->Enabled()) << renderer->GetNode().Name();
        }
    }

    // Opened at chiselling, one find waits on the workshop's bench with its mud on.
    const int opened = FirstFindThrough(content::test::ShippedCatalogue(), 2);
    content::test::Harbour bench({2, opened});
    bench.Step(2);
    const game::CollectableObject* find = bench.Find(opened);
    ASSERT_NE(find, nullptr);
    ASSERT_NE(find->mud.Get(), nullptr);
    const std::vector<engine::MeshRenderer*> renderers = RenderersOf(*find);
    ASSERT_FALSE(renderers.empty());
    for (const engine::MeshRenderer* renderer : renderers) {
        EXPECT_TRUE(renderer->CastsShadows()) << renderer->GetNode().Name();
        EXPECT_TRUE(renderer->Enabled()) << renderer->GetNode().Name();
    }
}

}  // namespace
}  // namespace content::art::test
