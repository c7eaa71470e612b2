// Flat meshes of plain materials are lit per vertex: the same pixels as lighting every
// pixel, whatever the lights, the sun's shadow, fog, textures and mirrored transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/graphics/Light.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/TextureBuilder.h"
#include "render/CaseName.h"
#include "render/RenderFixture.h"

namespace render::test {
namespace {

using namespace engine;

// The same mesh with one more triangle of no area whose corners' normals differ: it
// covers no pixel, but the mesh is no longer flat, so it is lit per pixel.
MeshPtr LitPerPixel(const Mesh& flat) {
    // Works on a copy so the mesh passed in, which may be shared with other drawers, keeps its own
    // vertices and indices.
    auto copy = std::make_shared<Mesh>(flat);
    // Read before the push below, so it is the index the new vertex will get: with 24 positions,
    // 24.
    const auto extra = static_cast<std::uint32_t>(copy->positions.size());
    copy->positions.push_back(copy->positions[0]);
    // The new vertex sits exactly on vertex 0 but has the opposite normal, so the added triangle
    // has no area and yet its corners disagree.
    copy->normals.push_back(-copy->normals[0]);
    // Optional streams grow only if the mesh has them, so each one present stays as long as
    // positions.
    if (!copy->uvs.empty()) copy->uvs.push_back(copy->uvs[0]);
    if (!copy->colors.empty()) copy->colors.push_back(copy->colors[0]);
    for (const std::uint32_t i : {0u, 0u, extra}) copy->indices.push_back(i);
    // The three indices were appended at the end of the list, so the last submesh is widened to
    // take them in; otherwise no submesh would draw them.
    if (!copy->subMeshes.empty()) copy->subMeshes.back().indexCount += 3;
    return copy;
}

// Flat-shaded props in vertex colours standing on a textured deck, in a perspective
// view, lit by `lights` directional lights (the first the sun, casting shadows when
// asked), with fog when asked.
struct LightingCase {
    const char* name;
    // From 0 to 4, the length of the direction and colour tables in BuildScene.
    int lights;
    bool shadows;
    bool fog;
    bool mirrored;  // one prop scaled by -1 across x
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes.
void PrintTo(const LightingCase& c, std::ostream* out) {
    *out << c.name;
}

class VertexLightingTest : public RenderFixture,
                           public ::testing::WithParamInterface<LightingCase> {
protected:
    VertexLightingTest() : RenderFixture(160, 240) {}

    void BuildScene(const LightingCase& c) {
        Node& cameraNode = Scene().CreateNode("Camera");
        // The centre of the view drops 0.5 for each unit of z, from height 2.2 at z = -4 to 0 at z
        // = 0.4, close to the props.
        cameraNode.GetTransform().SetLocalPosition({0.0f, 2.2f, -4.0f});
        cameraNode.GetTransform().SetLocalRotation(
            LookRotation(glm::normalize(Vec3(0.0f, -0.5f, 1.0f))));
        // Black adds nothing to the channel sums, so bare background is not counted as lit in the
        // test.
        cameraNode.AddComponent<Camera>().SetClearColor(Color::Black());

        auto& settings = Scene().CreateNode("Settings").AddComponent<RenderSettings>();
        settings.SetAmbientColor({0.21f, 0.23f, 0.27f, 1.0f});
        settings.SetFogEnabled(c.fog);
        settings.SetFog({{0.7f, 0.75f, 0.8f, 1.0f}, 2.0f, 9.0f, 0.8f});

        const Vec3 directions[] = {{0.55f, -0.6f, 0.58f},
                                   {-0.7f, -0.3f, 0.2f},
                                   {0.1f, 0.8f, -0.6f},
                                   {-0.2f, -0.9f, -0.4f}};
        const Color colors[] = {{1.0f, 0.93f, 0.8f, 1.0f},
                                {0.2f, 0.3f, 0.55f, 1.0f},
                                {0.3f, 0.15f, 0.1f, 1.0f},
                                {0.1f, 0.25f, 0.1f, 1.0f}};
        // With no lights the loop is skipped and the ambient colour set above is the scene's only
        // lighting.
        for (int i = 0; i < c.lights; ++i) {
            Node& node = Scene().CreateNode("Light");
            node.GetTransform().SetLocalRotation(LookRotation(glm::normalize(directions[i])));
            Light& light = node.AddComponent<Light>();
            light.SetColor(colors[i]);
            light.SetIntensity(i == 0 ? 1.0f : 0.8f);
            light.SetCastsShadows(i == 0 && c.shadows);
            light.SetShadowStrength(0.8f);
            light.SetShadowSoftness(i == 0 ? 0.05f : 0.0f);
        }

        NoiseTextureSettings look;
        look.width = look.height = 32;
        auto deck = std::make_shared<Material>("Deck", ShadingKind::LitOpaque);
        deck->SetColor(properties::kColor, {0.8f, 0.6f, 0.4f, 1.0f});
        deck->SetTexture(properties::kMainTex, TextureBuilder::Noise(look, 7u));
        Add("Deck", MeshBuilder::Box({6.0f, 0.2f, 6.0f}), deck, {0.0f, -0.1f, 1.0f}, Vec3(1.0f));

        auto paint = std::make_shared<Material>("Paint", ShadingKind::LitOpaque);
        paint->SetColor(properties::kColor, {0.9f, 0.85f, 0.8f, 1.0f});
        // A copy of its own, because the vertex colours are written into it below.
        auto coloured =
            std::make_shared<Mesh>(*MeshBuilder::FlatShaded(*MeshBuilder::Sphere(0.5f, 9, 6)));
        coloured->colors.resize(coloured->positions.size());
        for (std::size_t i = 0; i < coloured->colors.size(); ++i) {
            // Runs 0, 1/6, up to 1 and then starts again, so green goes from 0.3 to 0.8 (i = 3
            // gives 0.55) and neighbouring vertices differ in colour.
            const float t = static_cast<float>(i % 7) / 6.0f;
            coloured->colors[i] = {0.9f, 0.3f + 0.5f * t, 0.2f, 1.0f};
        }
        Add("Buoy", coloured, paint, {-0.8f, 0.5f, 0.8f}, Vec3(1.0f));
        // Used by both the crate and the post. A scale of -1 on one axis turns the triangles'
        // winding round, which the lighting of either path has to survive.
        const Vec3 scale = c.mirrored ? Vec3(-1.0f, 1.0f, 1.0f) : Vec3(1.0f);
        Add("Crate", MeshBuilder::Box({0.8f, 0.8f, 0.8f}), paint, {0.7f, 0.4f, 0.6f}, scale);
        Add("Post", MeshBuilder::FlatShaded(*MeshBuilder::Cylinder(0.2f, 1.4f, 7)), paint,
            {0.1f, 0.7f, 2.0f}, scale);
    }

    void Add(const char* name, MeshPtr mesh, MaterialPtr material, Vec3 position, Vec3 scale) {
        Node& node = Scene().CreateNode(name);
        node.GetTransform().SetLocalPosition(position);
        // A turn of about 22 degrees around the vertical axis, which keeps the props upright.
        node.GetTransform().SetLocalRotation(LookRotation(glm::normalize(Vec3(0.4f, 0.0f, 1.0f))));
        node.GetTransform().SetLocalScale(scale);
        auto& drawer = node.AddComponent<MeshRenderer>();
        drawer.SetMesh(std::move(mesh));
        drawer.SetSharedMaterial(std::move(material));
        // A plain pointer that owns nothing, kept so the test can swap the mesh and count the
        // drawers; the component has to stay alive until then.
        drawers_.push_back(&drawer);
    }

    std::vector<MeshRenderer*> drawers_;
};

TEST_P(VertexLightingTest, FlatMeshesDrawTheSamePixelsLitPerVertexAsPerPixel) {
    const LightingCase& c = GetParam();
    BuildScene(c);
    Draw();
    // Shows that the per-vertex path really ran for all four drawers; without it the comparison
    // could be between two per-pixel pictures.
    EXPECT_EQ(renderer.Stats().vertexLitDraws, drawers_.size()) << "every mesh here is flat";
    // Copied, since the next Draw replaces the contents of pixels.
    const std::vector<std::uint8_t> perVertex = pixels;

    // Only the meshes change; camera, lights, materials and transforms stay, so any difference in
    // the picture comes from the lighting path.
    for (MeshRenderer* drawer : drawers_) drawer->SetMesh(LitPerPixel(*drawer->GetMesh()));
    Draw();
    EXPECT_EQ(renderer.Stats().vertexLitDraws, 0u);
    // Still four, so the props left the per-vertex path without dropping out of the picture.
    EXPECT_EQ(renderer.Stats().meshDraws, drawers_.size());

    int worst = 0;
    int lit = 0;
    // Four bytes a pixel, of which the first three are compared and the fourth is skipped.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        for (std::size_t k = 0; k < 3; ++k) {
            worst = std::max(worst, std::abs(int{pixels[i + k]} - int{perVertex[i + k]}));
        }
        // Counted in the second picture: (10, 10, 10) sums to 30 and is not lit, (11, 10, 10) is.
        if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 30) ++lit;
    }
    // One step out of 255 leaves room for rounding; 120 against 122 would fail.
    EXPECT_LE(worst, 1) << "per channel, over the whole picture";
    // Two empty pictures would match perfectly, so more than half of the pixels must show
    // something.
    EXPECT_GT(lit, static_cast<int>(pixels.size() / 4) / 2) << "the scene fills the view";
}

// The values follow the field order lights, shadows, fog, mirrored, so TwoLightsNoShadow is also a
// fogged case.
INSTANTIATE_TEST_SUITE_P(Cases, VertexLightingTest,
                         ::testing::Values(LightingCase{"AmbientOnly", 0, false, false, false},
                                           LightingCase{"SunWithShadow", 1, true, false, false},
                                           LightingCase{"FourLightsFogged", 4, true, true, false},
                                           LightingCase{"TwoLightsNoShadow", 2, false, true, false},
                                           LightingCase{"Mirrored", 3, true, false, true}),
                         CaseName());

TEST_F(RenderFixture, SmoothOrShinyMeshesAreLitPerPixel) {
    Node& cameraNode = Scene().CreateNode("Camera");
    cameraNode.GetTransform().SetLocalPosition({0.0f, 0.0f, -4.0f});
    cameraNode.AddComponent<Camera>();
    Scene().CreateNode("Sun").AddComponent<Light>();
    auto plain = std::make_shared<Material>("Plain", ShadingKind::LitOpaque);
    auto shiny = std::make_shared<Material>("Shiny", ShadingKind::LitOpaque);
    // The specular colour is the only setting in which the two materials differ, so the two equal
    // boxes below are told apart by it alone.
    shiny->SetColor(properties::kSpecColor, Color::White());
    const auto add = [this](MeshPtr mesh, MaterialPtr material, float x) {
        Node& node = Scene().CreateNode("Mesh");
        node.GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
        auto& drawer = node.AddComponent<MeshRenderer>();
        drawer.SetMesh(std::move(mesh));
        drawer.SetSharedMaterial(std::move(material));
    };
    add(MeshBuilder::Sphere(0.4f), plain, -1.0f);    // smooth: normals differ across triangles
    add(MeshBuilder::Box(Vec3(0.6f)), shiny, 0.0f);  // flat, but its highlight is per pixel
    add(MeshBuilder::Box(Vec3(0.6f)), plain, 1.0f);  // flat and plain
    Draw();
    // All three must be drawn, so the count below cannot come out right merely because a mesh was
    // left out.
    EXPECT_EQ(renderer.Stats().meshDraws, 3u);
    EXPECT_EQ(renderer.Stats().vertexLitDraws, 1u);
}

}  // namespace
}  // namespace render::test
