/*
 * Checks which materials a MeshRenderer hands out and which parts of its mesh it draws with them.
 * The fixture gives two renderers the same mesh and materials, so a change made through one can be
 * checked against the other and against the shared assets. Asking for own materials changes a
 * renderer's state: from then on its shared list and its draws give the copies, until a new list
 * is set. The last test runs a table of meshes and slot lists through CollectDraws and compares
 * the (part, slot) pairs in order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

// Two finds made from the same assets: a base material and a dirt layer over it.
struct SharedMaterialsTest : ::testing::Test {
    Engine engine;
    MaterialPtr base = std::make_shared<engine::Material>("Bronze");
    MaterialPtr dirt = std::make_shared<engine::Material>("Dirt", ShadingKind::LitTransparent);
    MeshPtr mesh = MeshBuilder::Sphere();
    // Members are initialised in declaration order, and AddRenderer reads engine, mesh, base and
    // dirt, so both renderers must stay below them.
    MeshRenderer& first = AddRenderer("first");
    MeshRenderer& second = AddRenderer("second");

    // The renderers already hold both materials by now; the colours still reach them because they
    // share the same objects.
    void SetUp() override {
        base->SetColor(properties::kColor, {0.8f, 0.5f, 0.2f, 1});
        dirt->SetColor(properties::kColor, {0.3f, 0.2f, 0.1f, 1});
    }
    MeshRenderer& AddRenderer(const char* name) {
        MeshRenderer& r = engine.GetScene().CreateNode(name).AddComponent<MeshRenderer>();
        r.SetMesh(mesh);
        r.SetSharedMaterials({base, dirt});
        return r;
    }
    // Lists the materials in draw order as raw pointers, so a comparison checks identity and
    // order, not equal contents.
    static std::vector<const engine::Material*> Drawn(const MeshRenderer& r) {
        std::vector<const engine::Material*> out;
        r.ForEachDraw([&](const MeshDraw& d) { out.push_back(d.material); });
        return out;
    }
};

TEST_F(SharedMaterialsTest, ReadingTheSharedListCopiesNothing) {
    // Bound by reference: a copy of the list would add one owner to base and make the count below
    // 4.
    const std::vector<MaterialPtr>& list = first.SharedMaterials();
    EXPECT_EQ(&list, &first.SharedMaterials());
    EXPECT_EQ(list[0], base);
    EXPECT_EQ(first.SharedMaterial(), base);
    EXPECT_EQ(base.use_count(), 3);  // the fixture and two renderers
    EXPECT_FALSE(first.HasOwnMaterials());
}

TEST_F(SharedMaterialsTest, OwnInstancesAreMadeOnceAndLeaveTheSharedOnesUntouched) {
    const std::vector<MaterialPtr>& own = first.Materials();
    ASSERT_EQ(own.size(), 2u);
    const MaterialPtr ownBase = own[0];
    const MaterialPtr ownDirt = own[1];
    EXPECT_NE(ownBase, base);
    EXPECT_NE(ownDirt, dirt);
    EXPECT_TRUE(first.HasOwnMaterials());

    // Asking again hands out the same copies.
    EXPECT_EQ(first.Materials()[0], ownBase);
    EXPECT_EQ(first.Material(), ownBase);
    EXPECT_EQ(first.Materials()[1], ownDirt);

    // The find with its dirt stage disabled shows no dirt layer.
    first.Materials()[1]->SetColor(properties::kColor, Color::Clear());
    EXPECT_EQ(dirt->GetColor(properties::kColor), Color({0.3f, 0.2f, 0.1f, 1}));
    EXPECT_EQ(ownDirt->GetColor(properties::kColor), Color::Clear());

    // This renderer draws its copies; the other one still draws the shared assets.
    EXPECT_EQ(first.SharedMaterials()[1], ownDirt);
    EXPECT_EQ(Drawn(first), (std::vector<const engine::Material*>{ownBase.get(), ownDirt.get()}));
    EXPECT_EQ(second.SharedMaterials()[1], dirt);
    EXPECT_EQ(Drawn(second), (std::vector<const engine::Material*>{base.get(), dirt.get()}));
    EXPECT_FALSE(second.HasOwnMaterials());

    // A new list replaces the copies.
    first.SetSharedMaterial(base);
    EXPECT_FALSE(first.HasOwnMaterials());
    EXPECT_EQ(first.SharedMaterials(), std::vector<MaterialPtr>{base});
    // Asking for the material makes a new copy of base, so the HasOwnMaterials check has to come
    // first.
    EXPECT_NE(first.Material(), base);
}

TEST(MeshRenderer, EmptySlotsStayEmptyAndAnEmptyListHasNoInstance) {
    Engine engine;
    MeshRenderer& r = engine.GetScene().CreateNode("n").AddComponent<MeshRenderer>();
    EXPECT_EQ(r.Material(), nullptr);
    EXPECT_TRUE(r.Materials().empty());
    r.SetSharedMaterials({nullptr, std::make_shared<Material>()});
    EXPECT_EQ(r.Materials()[0], nullptr);
    EXPECT_NE(r.Materials()[1], nullptr);
    // The first slot counts even when it is empty; the filled slot 1 is not taken instead.
    EXPECT_EQ(r.Material(), nullptr);
}

TEST(MeshRenderer, DrawListPairsPartsWithMaterialsAndLayersExtraMaterialsOverTheMesh) {
    Engine engine;
    const MeshPtr onePart = MeshBuilder::Box();
    const MeshInstance boxes[] = {{onePart, Mat4(1.0f)}, {onePart, Mat4(1.0f)}};
    const MeshPtr twoParts = MeshBuilder::Merge(boxes, true);
    ASSERT_EQ(twoParts->PartCount(), 2u);

    using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;  // (part, slot)
    // While slots and parts both last, slot i goes with part i; each slot past the last part draws
    // every part. Two parts and three slots give (0, 0), (1, 1), then slot 2 over both parts: (0,
    // 2), (1, 2).
    struct Case {
        const char* what;
        MeshPtr mesh;
        std::vector<bool> slots;  // false: an empty slot
        Pairs expected;
    };
    const Case cases[] = {
        {"two materials on one part draw it twice, in material order",
         onePart,
         {true, true},
         {{0, 0}, {0, 1}}},
        {"one material per part", twoParts, {true, true}, {{0, 0}, {1, 1}}},
        {"a part without a material is not drawn", twoParts, {true}, {{0, 0}}},
        {"an extra material draws every part again",
         twoParts,
         {true, true, true},
         {{0, 0}, {1, 1}, {0, 2}, {1, 2}}},
        {"empty slots draw nothing", onePart, {false, true, false}, {{0, 1}}},
        {"no mesh draws nothing", nullptr, {true, true}, {}},
        {"no materials draw nothing", onePart, {}, {}},
    };
    // Shared by all cases, so CollectDraws has to replace the old entries: leftovers would show in
    // the cases that expect no draws.
    std::vector<MeshDraw> draws;
    for (const Case& c : cases) {
        MeshRenderer& r = engine.GetScene().CreateNode(c.what).AddComponent<MeshRenderer>();
        r.SetMesh(c.mesh);
        // Each filled slot gets a material of its own, so a draw with the wrong slot's material
        // fails the pointer check.
        std::vector<MaterialPtr> materials;
        for (bool filled : c.slots)
            materials.push_back(filled ? std::make_shared<Material>() : nullptr);
        r.SetSharedMaterials(materials);

        r.CollectDraws(draws);
        Pairs got;
        for (const MeshDraw& d : draws) {
            got.emplace_back(d.part, d.materialSlot);
            EXPECT_EQ(d.material, materials[d.materialSlot].get()) << c.what;
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace engine
