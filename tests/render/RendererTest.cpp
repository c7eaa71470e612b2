// The renderer's contract with a real OpenGL context: what it draws, what it uploads and
// when it draws nothing.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/graphics/Light.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Texture2D.h"
#include "engine/services/Log.h"
#include "render/CaseName.h"
#include "render/RenderFixture.h"
#include "render/ShaderProgram.h"

namespace render::test {
namespace {

using namespace engine;

// A texture of two texels side by side, left and right, drawn without filtering.
TexturePtr TwoTexels(Color left, Color right) {
    auto texture = std::make_shared<Texture2D>(2, 1, false, "Two Texels");
    texture->SetPixel(0, 0, left);
    texture->SetPixel(1, 0, right);
    texture->SetFilter(TextureFilter::Point);
    texture->Apply(false);
    return texture;
}

constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

using RendererTest = RenderFixture;

TEST_F(RendererTest, ZeroOrNegativeSizeDrawsNothingAndLeavesTheFramebufferAlone) {
    OrthographicCamera(kGreen);
    Quad("Quad", Vec3(0.0f), Vec2(2.0f), Unlit(kRed));
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const auto& [w, h] : {std::pair{0, Height()}, {Width(), 0}, {0, 0}, {-5, 10}}) {
        renderer.Render(engine, w, h);
        std::vector<std::uint8_t> none;
        renderer.ReadPixels(w, h, none);
        EXPECT_TRUE(none.empty()) << w << " x " << h;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(renderer.Stats().frames, 0u);
    renderer.ReadPixels(Width(), Height(), pixels);
    EXPECT_EQ(At(5, 5), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(At(100, 100), (Rgba{255, 0, 255, 255}));
}

TEST(RendererWithoutContextTest, RenderBeforeInitialiseDrawsNothing) {
    Renderer renderer;  // no context needed: nothing is called on the GPU
    Engine engine;
    EXPECT_FALSE(renderer.Initialised());
    renderer.Render(engine, 100, 100);
    EXPECT_EQ(renderer.Stats().frames, 0u);
}

TEST(RendererWithoutContextTest, InitialiseWithoutAContextFailsWithAReason) {
    Renderer renderer;
    std::string error;
    EXPECT_FALSE(renderer.Initialise(error));
    EXPECT_NE(error.find("OpenGL 3.3"), std::string::npos) << error;
    EXPECT_FALSE(renderer.Initialised());
}

TEST_F(RendererTest, ClearsToTheCameraColourAndWithoutCameraToBlack) {
    Camera& camera = OrthographicCamera({0.2f, 0.4f, 0.6f, 1.0f});
    Draw();
    EXPECT_TRUE(Near(At(10, 10), ToRgba({0.2f, 0.4f, 0.6f, 1.0f}))) << At(10, 10);
    camera.SetEnabled(false);
    Draw();
    EXPECT_EQ(At(10, 10), (Rgba{0, 0, 0, 255}));
}

TEST_F(RendererTest, TextureIsUploadedOnlyWhenItsVersionChanges) {
    OrthographicCamera();
    const TexturePtr texture = TwoTexels(kRed, kBlue);
    // Two materials on two renderers share the texture: one upload serves both.
    Quad("Left", {-0.5f, 0.0f, 0.0f}, {1.0f, 2.0f}, Unlit(Color::White(), texture));
    Quad("Right", {0.5f, 0.0f, 0.0f}, {1.0f, 2.0f}, Unlit(Color::White(), texture));

    Draw();
    EXPECT_EQ(renderer.Stats().textureUploads, 1u);
    Draw();
    Draw();
    EXPECT_EQ(renderer.Stats().textureUploads, 1u) << "an unchanged texture is not sent again";

    texture->SetPixel(0, 0, kGreen);  // the readable form only: nothing to upload yet
    Draw();
    EXPECT_EQ(renderer.Stats().textureUploads, 1u);
    EXPECT_TRUE(Near(At(ScreenOf({-0.75f, 0.0f})), ToRgba(kRed)));

    texture->Apply(false);
    Draw();
    EXPECT_EQ(renderer.Stats().textureUploads, 2u);
    EXPECT_TRUE(Near(At(ScreenOf({-0.75f, 0.0f})), ToRgba(kGreen))) << "the new texels show";
    Draw();
    EXPECT_EQ(renderer.Stats().textureUploads, 2u);
}

TEST_F(RendererTest, MeshIsUploadedOnceHoweverOftenAndByHowManyItIsDrawn) {
    OrthographicCamera();
    const MeshPtr mesh = MeshBuilder::Quad(Vec2(0.5f));
    for (int i = 0; i < 3; ++i) {
        Quad("Quad " + std::to_string(i), {-0.6f + 0.6f * i, 0.0f, 0.0f}, Vec2(0.5f), Unlit(kRed))
            .SetMesh(mesh);
    }
    for (int i = 0; i < 5; ++i) StepAndDraw();
    EXPECT_EQ(renderer.Stats().meshUploads, 1u);
    EXPECT_EQ(renderer.Stats().meshDraws, 3u);
}

TEST_F(RendererTest, RenderersSharingMeshAndMaterialDrawInOneCallEachInItsPlace) {
    OrthographicCamera();
    const MeshPtr mesh = MeshBuilder::Quad(Vec2(0.3f));
    const MaterialPtr red = Unlit(kRed);
    const MaterialPtr blue = Unlit(kBlue);
    // A 3 x 3 grid: red except the middle, with one odd quad in between to break the run.
    for (int i = 0; i < 9; ++i) {
        const Vec3 at{-0.6f + 0.6f * static_cast<float>(i % 3),
                      -0.6f + 0.6f * static_cast<float>(i / 3), 0.0f};
        Quad("Quad " + std::to_string(i), at, Vec2(0.3f), i == 4 ? blue : red).SetMesh(mesh);
    }
    Draw();
    EXPECT_EQ(renderer.Stats().meshDraws, 9u);
    EXPECT_EQ(renderer.Stats().drawCalls, 2u) << "one call per mesh and material";
    for (int i = 0; i < 9; ++i) {
        const Vec2 p = ScreenOf(
            {-0.6f + 0.6f * static_cast<float>(i % 3), -0.6f + 0.6f * static_cast<float>(i / 3)});
        EXPECT_EQ(At(p), i == 4 ? ToRgba(kBlue) : ToRgba(kRed)) << "quad " << i;
    }
    EXPECT_EQ(At(ScreenOf({-0.3f, -0.3f})), (Rgba{0, 0, 0, 255})) << "between the quads";
}

// A wall whose bounds hold the camera (a room seen from inside) and a larger backdrop
// behind it come nearest first by their bounds, yet hide nothing: what stands in front
// goes first and the smaller enclosure before the larger, so every pixel is shaded once.
TEST_F(RendererTest, MeshesAroundTheCameraAreDrawnAfterWhatStandsInThem) {
    OrthographicCamera();
    Quad("Backdrop", {0.0f, 0.0f, 5.0f}, Vec2(60.0f), Unlit(kBlue));
    Quad("Wall", {0.0f, 0.0f, 0.0f}, Vec2(30.0f), Unlit(kRed));
    Quad("Crate", {0.0f, 0.0f, -5.0f}, Vec2(1.0f), Unlit(kGreen));
    Draw();  // uploads and programs first

    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    renderer.Render(engine, Width(), Height());
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint shaded = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &shaded);
    glDeleteQueries(1, &query);
    renderer.ReadPixels(Width(), Height(), pixels);

    EXPECT_EQ(shaded, static_cast<GLuint>(Width() * Height()))
        << "pixels shaded more than once: something hidden was drawn before what hides it";
    EXPECT_EQ(At(ScreenOf({0.0f, 0.0f})), ToRgba(kGreen));
    EXPECT_EQ(At(ScreenOf({0.8f, 0.8f})), ToRgba(kRed));
}

TEST_F(RendererTest, BrokenMeshIsReportedOnceByNameAndNotDrawn) {
    auto sink = std::make_unique<RecordingLogSink>();
    RecordingLogSink& log = *sink;
    engine.Log().SetSink(std::move(sink));
    OrthographicCamera();
    auto broken = std::make_shared<Mesh>(*MeshBuilder::Quad(Vec2(2.0f)));
    broken->name = "Cracked Plate";
    broken->indices[0] = 99;  // past the last vertex
    Quad("Broken", Vec3(0.0f), Vec2(2.0f), Unlit(kRed)).SetMesh(broken);

    for (int i = 0; i < 3; ++i) Draw();
    int reports = 0;
    for (const auto& line : log.Lines()) {
        if (line.text.find("Cracked Plate") != std::string::npos) ++reports;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(At(100, 100), (Rgba{0, 0, 0, 255}));
}

// The texture is sampled at uv * scale + offset: the two texels of a red | blue texture
// move across a quad that fills the view.
struct TextureTransformCase {
    const char* name;
    Vec2 offset;
    Vec2 scale;
    Color expected[4];  // at x = 1/8, 3/8, 5/8 and 7/8 of the width
};

void PrintTo(const TextureTransformCase& c, std::ostream* out) {
    *out << c.name;
}

class TextureTransformTest : public RenderFixture,
                             public ::testing::WithParamInterface<TextureTransformCase> {};

TEST_P(TextureTransformTest, SamplesAtUvTimesScalePlusOffset) {
    const TextureTransformCase& c = GetParam();
    OrthographicCamera();
    MaterialPtr material = Unlit(Color::White(), TwoTexels(kRed, kBlue));
    material->SetTextureOffset(properties::kMainTex, c.offset);
    material->SetTextureScale(properties::kMainTex, c.scale);
    Quad("Quad", Vec3(0.0f), Vec2(2.0f), material);
    Draw();
    for (int i = 0; i < 4; ++i) {
        const int x = Width() * (2 * i + 1) / 8;
        EXPECT_TRUE(Near(At(x, 100), ToRgba(c.expected[i])))
            << c.name << " at x " << x << ": " << At(x, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextureTransformTest,
    ::testing::Values(
        TextureTransformCase{"Plain", {0.0f, 0.0f}, {1.0f, 1.0f}, {kRed, kRed, kBlue, kBlue}},
        TextureTransformCase{"HalfOffset", {0.5f, 0.0f}, {1.0f, 1.0f}, {kBlue, kBlue, kRed, kRed}},
        TextureTransformCase{"Doubled", {0.0f, 0.0f}, {2.0f, 1.0f}, {kRed, kBlue, kRed, kBlue}},
        TextureTransformCase{
            "DoubledAndOffset", {0.25f, 0.0f}, {2.0f, 1.0f}, {kBlue, kRed, kBlue, kRed}}),
    CaseName());

// A material without "_MainTex" is drawn by a program that reads no texture: every
// pixel comes out as it does with a white texture, whatever the surface.
struct UntexturedCase {
    const char* name;
    ShadingKind kind;
    Color specular;  // black: no highlight
    float reflectivity;
};

void PrintTo(const UntexturedCase& c, std::ostream* out) {
    *out << c.name;
}

class UntexturedTest : public RenderFixture,
                       public ::testing::WithParamInterface<UntexturedCase> {};

TEST_P(UntexturedTest, DrawsAsWithAWhiteTexture) {
    const UntexturedCase& c = GetParam();
    Node& eye = Scene().CreateNode("Camera");
    eye.GetTransform().SetLocalPositionAndRotation({0.0f, 1.5f, -3.0f},
                                                   LookRotation(Vec3(0.0f, -0.5f, 1.0f)));
    eye.AddComponent<Camera>().SetClearColor({0.6f, 0.75f, 0.9f, 1.0f});
    Scene()
        .CreateNode("Settings")
        .AddComponent<RenderSettings>()
        .SetAmbientColor({0.2f, 0.2f, 0.2f, 1.0f});
    Node& sun = Scene().CreateNode("Sun");
    sun.GetTransform().SetLocalRotation(LookRotation(Vec3(0.3f, -0.6f, 1.0f)));
    Light& light = sun.AddComponent<Light>();
    light.SetCastsShadows(true);
    light.SetShadowSoftness(0.05f);
    auto material = std::make_shared<Material>("Surface", c.kind);
    material->SetColor(properties::kColor, {0.8f, 0.5f, 0.3f, 1.0f});
    material->SetColor(properties::kSpecColor, c.specular);
    material->SetFloat(properties::kReflectivity, c.reflectivity);
    Node& floor = Scene().CreateNode("Floor");
    floor.AddComponent<MeshRenderer>().SetMesh(MeshBuilder::Plane({6.0f, 6.0f}));
    floor.GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    Node& block = Scene().CreateNode("Block");  // casts a shadow with a soft edge
    block.GetTransform().SetLocalPosition({0.0f, 0.5f, 0.5f});
    block.AddComponent<MeshRenderer>().SetMesh(MeshBuilder::Sphere(0.4f));
    block.GetComponent<MeshRenderer>()->SetSharedMaterial(material);

    auto white = std::make_shared<Texture2D>(1, 1, false, "White");
    white->SetPixel(0, 0, Color::White());
    white->Apply(false);
    material->SetTexture(properties::kMainTex, white);
    Draw();
    const std::vector<std::uint8_t> textured = pixels;
    material->SetTexture(properties::kMainTex, nullptr);
    Draw();
    int differing = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (std::abs(pixels[i] - textured[i]) > 1) ++differing;
    }
    EXPECT_EQ(differing, 0) << c.name << ": channels that differ by more than 1";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UntexturedTest,
    ::testing::Values(UntexturedCase{"Plain", ShadingKind::LitOpaque, Color::Black(), 0.0f},
                      UntexturedCase{
                          "Shiny", ShadingKind::LitOpaque, {0.6f, 0.6f, 0.6f, 1.0f}, 0.0f},
                      UntexturedCase{"Mirror", ShadingKind::Water, {0.6f, 0.6f, 0.6f, 1.0f}, 0.8f},
                      UntexturedCase{"Unlit", ShadingKind::Unlit, Color::Black(), 0.0f}),
    CaseName());

// Lit colour = albedo x (ambient + light colour x max(0, n . -direction)) + emission.
struct LightingCase {
    const char* name;
    Vec3 lightTravels;  // direction the light travels; the quad faces -z
    float intensity;
    Color emission;
    Color expected;
};

void PrintTo(const LightingCase& c, std::ostream* out) {
    *out << c.name;
}

class LightingTest : public RenderFixture, public ::testing::WithParamInterface<LightingCase> {};

TEST_P(LightingTest, LitColourIsAlbedoTimesLightPlusEmission) {
    const LightingCase& c = GetParam();
    OrthographicCamera();
    Scene()
        .CreateNode("Settings")
        .AddComponent<RenderSettings>()
        .SetAmbientColor({0.2f, 0.2f, 0.2f, 1.0f});
    Node& sun = Scene().CreateNode("Sun");
    sun.GetTransform().SetLocalRotation(LookRotation(c.lightTravels));
    Light& light = sun.AddComponent<Light>();
    light.SetColor(Color::White());
    light.SetIntensity(c.intensity);
    auto material = std::make_shared<Material>("Lit", ShadingKind::LitOpaque);
    material->SetColor(properties::kColor, {0.5f, 0.5f, 0.5f, 1.0f});
    material->SetColor(properties::kEmissionColor, c.emission);
    Quad("Quad", Vec3(0.0f), Vec2(2.0f), material);
    Draw();
    EXPECT_TRUE(Near(At(100, 100), ToRgba(c.expected))) << c.name << ": " << At(100, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LightingTest,
    ::testing::Values(
        // Head on: 0.5 x (0.2 + 1).
        LightingCase{"HeadOn", {0.0f, 0.0f, 1.0f}, 1.0f, Color::Black(), {0.6f, 0.6f, 0.6f, 1.0f}},
        // At 60 degrees: 0.5 x (0.2 + 0.5).
        LightingCase{"Slanting",
                     {0.0f, -0.8660254f, 0.5f},
                     1.0f,
                     Color::Black(),
                     {0.35f, 0.35f, 0.35f, 1.0f}},
        // From behind: ambient alone.
        LightingCase{
            "FromBehind", {0.0f, 0.0f, -1.0f}, 1.0f, Color::Black(), {0.1f, 0.1f, 0.1f, 1.0f}},
        LightingCase{
            "SwitchedOff", {0.0f, 0.0f, 1.0f}, 0.0f, Color::Black(), {0.1f, 0.1f, 0.1f, 1.0f}},
        LightingCase{"Glowing",
                     {0.0f, 0.0f, 1.0f},
                     1.0f,
                     {0.3f, 0.0f, 0.1f, 1.0f},
                     {0.9f, 0.6f, 0.7f, 1.0f}}),
    CaseName());

// Two see-through quads overlap; whichever was made first, the near one is blended last.
class TransparentOrderTest : public RenderFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(TransparentOrderTest, BlendedDrawsGoBackToFront) {
    const bool nearFirst = GetParam();
    OrthographicCamera();
    const auto glass = [](Color c) {
        auto material = std::make_shared<Material>("Glass", ShadingKind::LitTransparent);
        material->SetColor(properties::kColor, c);
        return material;
    };
    // Unlit look through lighting: full white ambient and no light.
    Scene().CreateNode("Settings").AddComponent<RenderSettings>().SetAmbientColor(Color::White());
    const auto nearQuad = [&] {
        Quad("Near", {0.0f, 0.0f, -1.0f}, Vec2(1.0f), glass({0, 1, 0, 0.6f}));
    };
    const auto farQuad = [&] {
        Quad("Far", {0.0f, 0.0f, 1.0f}, Vec2(1.0f), glass({1, 0, 0, 0.6f}));
    };
    if (nearFirst) {
        nearQuad();
        farQuad();
    } else {
        farQuad();
        nearQuad();
    }
    Draw();
    // Far red at 0.6 over black, then near green at 0.6 over that.
    EXPECT_TRUE(Near(At(100, 100), ToRgba({0.6f * 0.4f, 0.6f, 0.0f, 1.0f}))) << At(100, 100);
}

INSTANTIATE_TEST_SUITE_P(CreationOrders, TransparentOrderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& order) {
                             return order.param ? "NearMadeFirst" : "FarMadeFirst";
                         });

// A second material over the first draws the whole mesh again, blended by colour alpha
// times texture alpha: how a find shows its dirt.
TEST_F(RendererTest, ExtraMaterialLayerBlendsOverTheBaseByAlpha) {
    OrthographicCamera();
    auto dirt = Unlit(Color::White(), TwoTexels({0.4f, 0.3f, 0.2f, 1.0f}, Color::Clear()));
    dirt->SetKind(ShadingKind::LitOpaque);  // the kind of the dirt layer does not make it opaque
    Scene().CreateNode("Settings").AddComponent<RenderSettings>().SetAmbientColor(Color::White());
    MeshRenderer& find = Quad("Find", Vec3(0.0f), Vec2(2.0f), Unlit(kRed));
    find.SetSharedMaterials({find.SharedMaterial(), dirt});

    Draw();
    EXPECT_TRUE(Near(At(50, 100), ToRgba({0.4f, 0.3f, 0.2f, 1.0f}))) << "dirt: " << At(50, 100);
    EXPECT_TRUE(Near(At(150, 100), ToRgba(kRed))) << "clean: " << At(150, 100);

    // A dirt colour of alpha 0 shows no dirt anywhere (a find that skips washing).
    find.Materials()[1]->SetColor(properties::kColor, Color::Clear());
    Draw();
    EXPECT_TRUE(Near(At(50, 100), ToRgba(kRed))) << At(50, 100);
}

TEST_F(RendererTest, ShaderThatDoesNotCompileIsReportedWithTheDriversLog) {
    ShaderProgram program;
    std::string error;
    EXPECT_FALSE(program.Build("broken", "#version 330 core\nvoid main() { gl_Position = oops; }\n",
                               "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1); }\n",
                               error));
    EXPECT_FALSE(program.Valid());
    EXPECT_NE(error.find("'broken'"), std::string::npos) << error;
    EXPECT_NE(error.find("vertex shader does not compile"), std::string::npos) << error;
    EXPECT_NE(error.find("oops"), std::string::npos)
        << "the driver's log names the fault: " << error;
}

}  // namespace
}  // namespace render::test
