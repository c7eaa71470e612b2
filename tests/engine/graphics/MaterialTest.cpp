/*
 * Checks materials as collections of named properties: colours, textures with their offset and
 * scale, and plain numbers. A name is a PropertyId, compared by its text and usable at compile
 * time. Reading a property that was never set gives a default, which may come from the caller,
 * from the property or from the material's shading kind; a value that was set wins over all of
 * these. Instantiating copies the values but shares the textures, so later edits to the copy leave
 * the source as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/Material.h"

namespace engine {
namespace {

TEST(PropertyId, NamesAreEqualWhenTheirTextIs) {
    // Being static assertions, these also prove that names can be built and compared at compile
    // time; losing constexpr would stop the build.
    static_assert(PropertyId("_Color") == properties::kColor);
    static_assert(PropertyId("_Color") != properties::kEmissionColor);
    // Text put together at run time has another address than the literal, so this passes only if
    // the characters are compared and not the pointers.
    const std::string runtime = std::string("_Main") + "Tex";
    EXPECT_EQ(PropertyId(std::string_view(runtime)), properties::kMainTex);
    EXPECT_NE(PropertyId("_MainTex"), PropertyId("_maintex"));
}

TEST(Material, AbsentPropertiesReadAsTheirDocumentedDefaults) {
    const Material material("Hull");
    EXPECT_FALSE(material.HasColor(properties::kColor));
    EXPECT_EQ(material.GetColor(properties::kColor), Color::White());
    EXPECT_EQ(material.GetColor("_Tint"), Color::White());
    // The default depends on the name: emission reads as black where the other colours here read
    // as white. A fallback passed by the caller, as on the next line, takes precedence over both.
    EXPECT_EQ(material.GetColor(properties::kEmissionColor), Color::Black());
    EXPECT_EQ(material.GetColor(properties::kColor, Color::Clear()), Color::Clear());
    EXPECT_EQ(material.GetTexture(properties::kMainTex), nullptr);
    EXPECT_FALSE(material.HasTexture(properties::kMainTex));
    EXPECT_EQ(material.GetTextureOffset(properties::kMainTex), Vec2(0, 0));
    EXPECT_EQ(material.GetTextureScale(properties::kMainTex), Vec2(1, 1));
    EXPECT_EQ(material.Kind(), ShadingKind::LitOpaque);
}

TEST(Material, PropertiesAreKeptByNameAndOverwritten) {
    Material material("Sea", ShadingKind::Water);
    const Color dirt{0.3f, 0.2f, 0.1f, 1.0f};
    material.SetColor(properties::kColor, dirt);
    material.SetColor(properties::kEmissionColor, {1, 1, 0, 1});
    // A second write under the same name replaces the first and leaves the emission colour beside
    // it alone.
    material.SetColor(properties::kColor, dirt * 0.5f);
    EXPECT_EQ(material.GetColor(properties::kColor), dirt * 0.5f);
    EXPECT_EQ(material.GetColor(properties::kEmissionColor), Color({1, 1, 0, 1}));

    // An offset set before the texture arrives is kept for it.
    material.SetTextureOffset(properties::kMainTex, {0.25f, -0.1f});
    // Storing an offset alone does not count as having a texture.
    EXPECT_FALSE(material.HasTexture(properties::kMainTex));
    auto waves = std::make_shared<Texture2D>(4, 4);
    material.SetTexture(properties::kMainTex, waves);
    material.SetTextureScale(properties::kMainTex, {3, 3});
    EXPECT_EQ(material.GetTexture(properties::kMainTex), waves);
    EXPECT_EQ(material.GetTextureOffset(properties::kMainTex), Vec2(0.25f, -0.1f));
    EXPECT_EQ(material.GetTextureScale(properties::kMainTex), Vec2(3, 3));
    EXPECT_EQ(material.GetTextureOffset("_DetailTex"), Vec2(0, 0));
}

TEST(Material, AnInstanceCopiesThePropertiesAndSharesTheTextures) {
    Material shared("Find", ShadingKind::LitTransparent);
    shared.SetColor(properties::kColor, {0.5f, 0.5f, 0.5f, 1});
    auto dirt = std::make_shared<Texture2D>(8, 8);
    shared.SetTexture(properties::kMainTex, dirt);

    const MaterialPtr instance = shared.Instantiate();
    EXPECT_EQ(instance->Name(), "Find (Instance)");
    EXPECT_EQ(instance->Kind(), ShadingKind::LitTransparent);
    EXPECT_EQ(instance->GetTexture(properties::kMainTex), dirt);

    // Each of these edits the instance after the copy. The checks on shared below would fail if
    // the two still used the same property storage; only the texture object itself is common to
    // both.
    instance->SetColor(properties::kColor, Color::Clear());
    instance->SetTexture(properties::kMainTex, nullptr);
    instance->SetTextureOffset(properties::kMainTex, {1, 1});
    EXPECT_EQ(shared.GetColor(properties::kColor), Color({0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(shared.GetTexture(properties::kMainTex), dirt);
    EXPECT_EQ(shared.GetTextureOffset(properties::kMainTex), Vec2(0, 0));
}

TEST(Material, ShadingNumbersAndHighlightReadTheirKindsDefaultsUntilSet) {
    // One row of defaults for a shading kind, read from a material on which nothing has been set.
    struct Case {
        ShadingKind kind;
        Color highlight;
        float shininess;
        float reflectivity;
        float bump;
    };
    const Case cases[] = {
        {ShadingKind::LitOpaque, Color::Black(), 24.0f, 0.0f, 0.0f},
        {ShadingKind::LitCoated, Color::Black(), 24.0f, 0.0f, 0.0f},
        {ShadingKind::Water, Color::White(), 300.0f, 1.0f, 0.25f},
    };
    for (const Case& c : cases) {
        Material material("Surface", c.kind);
        EXPECT_EQ(material.GetColor(properties::kSpecColor), c.highlight) << ToString(c.kind);
        EXPECT_EQ(material.GetFloat(properties::kShininess), c.shininess) << ToString(c.kind);
        EXPECT_EQ(material.GetFloat(properties::kReflectivity), c.reflectivity) << ToString(c.kind);
        EXPECT_EQ(material.GetFloat(properties::kBumpScale), c.bump) << ToString(c.kind);
        EXPECT_EQ(material.GetFloat("_Unknown"), 0.0f);
        // The reads above must not store the default they return, or the property would now count
        // as set and stop following the kind.
        EXPECT_FALSE(material.HasFloat(properties::kShininess));
    }

    Material sea("Sea", ShadingKind::Water);
    sea.SetFloat(properties::kShininess, 80.0f);
    sea.SetFloat(properties::kShininess, 120.0f);
    sea.SetColor(properties::kSpecColor, Color::Black());
    EXPECT_TRUE(sea.HasFloat(properties::kShininess));
    EXPECT_EQ(sea.GetFloat(properties::kShininess), 120.0f);
    // The fallback of 1 is ignored because a value is set. For the unset reflectivity on the next
    // line the fallback of 0.25 is used instead of water's own default of 1.
    EXPECT_EQ(sea.GetFloat(properties::kShininess, 1.0f), 120.0f);
    EXPECT_EQ(sea.GetFloat(properties::kReflectivity, 0.25f), 0.25f);
    EXPECT_EQ(sea.GetColor(properties::kSpecColor), Color::Black()) << "a set value wins";
    // The kind decides the defaults as it is now, not as it was made.
    sea.SetKind(ShadingKind::LitOpaque);
    // Reflectivity was never set, so it drops from water's 1 to the opaque 0. The shininess of 120
    // was set and survives the change of kind, as the copy below shows.
    EXPECT_EQ(sea.GetFloat(properties::kReflectivity), 0.0f);
    const MaterialPtr copy = sea.Instantiate();
    EXPECT_EQ(copy->GetFloat(properties::kShininess), 120.0f) << "instances copy numbers";
}

}  // namespace
}  // namespace engine
