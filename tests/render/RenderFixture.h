#pragma once

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/GlContext.h"
#include "render/Renderer.h"

namespace render::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// One pixel as read back.
struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Each channel within `tolerance` of the other's.
inline bool Near(Rgba a, Rgba b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline Rgba ToRgba(engine::Color c) {
    const auto byte = [](float v) { return static_cast<int>(engine::Clamp01(v) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// A hidden window with a context, an initialised renderer and a headless engine whose
// screen is the window's drawable. Pixels are addressed as the engine's screen is: x
// right and y up from the lower-left corner.
class RenderFixture : public ::testing::Test {
protected:
    explicit RenderFixture(int width = 200, int height = 200) : gl_(width, height) {}

    void SetUp() override {
        SEAFINDS_REQUIRE_GL(gl_);
        std::string error;
        ASSERT_TRUE(renderer.Initialise(error)) << error;
        engine.SetScreenSize(gl_.Width(), gl_.Height());
    }

    int Width() const { return gl_.Width(); }
    int Height() const { return gl_.Height(); }
    engine::Scene& Scene() { return engine.GetScene(); }

    // Renders the current scene and reads it back. With SEAFINDS_TEST_PICTURES set to a
    // folder, each frame read is also written there as a PNG named after the test, for a
    // person to look at.
    void Draw() {
        renderer.Render(engine, Width(), Height());
        renderer.ReadPixels(Width(), Height(), pixels);
        if (const char* folder = std::getenv("SEAFINDS_TEST_PICTURES")) {
            const ::testing::TestInfo* test =
                ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(test->test_suite_name()) + "." + test->name();
            for (char& c : name) {
                if (c == '/') c = '_';
            }
            const std::string path =
                std::string(folder) + "/" + name + "." + std::to_string(pictures_++) + ".png";
            stbi_write_png(path.c_str(), Width(), Height(), 4, pixels.data(), Width() * 4);
        }
    }
    void StepAndDraw(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
        Draw();
    }

    Rgba At(int x, int y) const {
        const int row = Height() - 1 - y;
        const std::size_t i = 4 * (static_cast<std::size_t>(row) * Width() + x);
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    Rgba At(engine::Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }

    // An orthographic camera at z = -10 looking along +z that shows x and y from -1 to
    // 1 metre on a square screen.
    engine::Camera& OrthographicCamera(engine::Color clear = engine::Color::Black()) {
        engine::Node& node = Scene().CreateNode("Camera");
        node.GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
        auto& camera = node.AddComponent<engine::Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(1.0f);
        camera.SetClearColor(clear);
        return camera;
    }

    // A quad facing the camera (-z) centred at `position`.
    engine::MeshRenderer& Quad(const std::string& name, engine::Vec3 position, engine::Vec2 size,
                               engine::MaterialPtr material) {
        engine::Node& node = Scene().CreateNode(name);
        node.GetTransform().SetLocalPosition(position);
        auto& drawer = node.AddComponent<engine::MeshRenderer>();
        drawer.SetMesh(engine::MeshBuilder::Quad(size));
        drawer.SetSharedMaterial(std::move(material));
        return drawer;
    }

    static engine::MaterialPtr Unlit(engine::Color color, engine::TexturePtr texture = nullptr) {
        auto material = std::make_shared<engine::Material>("Unlit", engine::ShadingKind::Unlit);
        material->SetColor(engine::properties::kColor, color);
        if (texture) material->SetTexture(engine::properties::kMainTex, std::move(texture));
        return material;
    }

    // Screen pixel of a point in the orthographic camera's view (metres, -1 to 1).
    engine::Vec2 ScreenOf(engine::Vec2 metres) const {
        return {(metres.x + 1.0f) * 0.5f * static_cast<float>(Width()),
                (metres.y + 1.0f) * 0.5f * static_cast<float>(Height())};
    }

private:
    GlContext gl_;  // first: outlives the renderer, which releases GPU objects
    int pictures_ = 0;

protected:
    engine::Engine engine;
    Renderer renderer;
    std::vector<std::uint8_t> pixels;
};

}  // namespace render::test
