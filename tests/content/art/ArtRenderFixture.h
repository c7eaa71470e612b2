#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/PictureFile.h"
#include "engine/core/Math.h"
#include "engine/runtime/Engine.h"
#include "render/GlContext.h"
#include "render/Renderer.h"

namespace content::art::test {

inline constexpr int kPhoneWidth = 720;
inline constexpr int kPhoneHeight = 1280;
inline constexpr float kFrame = 1.0f / 60.0f;

// A hidden 720 x 1280 window with the renderer and a headless engine whose screen is the
// window: the harbour art drawn as a phone shows it. With SEAFINDS_ART_PICTURES set to a
// folder, Picture(name) also writes the frame there as name.png for a person to look at.
class ArtRenderFixture : public ::testing::Test {
protected:
    ArtRenderFixture() : gl_(kPhoneWidth, kPhoneHeight) {}

    void SetUp() override {
        SEAFINDS_REQUIRE_GL(gl_);
        std::string error;
        ASSERT_TRUE(renderer.Initialise(error)) << error;
        engine.SetScreenSize(kPhoneWidth, kPhoneHeight);
        engine.Log().SetMinimumLevel(engine::LogLevel::Warning);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }
    void Draw() {
        renderer.Render(engine, kPhoneWidth, kPhoneHeight);
        renderer.ReadPixels(kPhoneWidth, kPhoneHeight, pixels);
    }
    // Draws and, when asked for, writes the frame as a PNG; with
    // SEAFINDS_ART_PICTURE_SHRINK = n (2, 3, ...) at 1/n of the size, each pixel the
    // average of n x n.
    void Picture(const std::string& name) {
        Draw();
        const char* folder = std::getenv("SEAFINDS_ART_PICTURES");
        if (folder == nullptr) return;
        content::test::WritePicture(std::string(folder) + "/" + name + ".png", pixels, kPhoneWidth,
                                    kPhoneHeight,
                                    content::test::PictureShrink("SEAFINDS_ART_PICTURE_SHRINK"));
    }

public:
    // The pixel at (x, y) from the lower-left corner, of the last frame drawn.
    engine::Color At(int x, int y) const {
        const std::size_t i =
            4 * (static_cast<std::size_t>(kPhoneHeight - 1 - y) * kPhoneWidth + x);
        return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, 1.0f};
    }

protected:
    render::test::GlContext gl_;  // first: outlives the renderer

protected:
    engine::Engine engine;
    render::Renderer renderer;
    std::vector<std::uint8_t> pixels;
};

}  // namespace content::art::test
