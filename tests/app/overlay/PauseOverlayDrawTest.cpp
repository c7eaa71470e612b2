// Draws the app's overlay over a game frame with the real renderer in a hidden window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Screenshot.h"
#include "app/SdlSession.h"
#include "app/Window.h"
#include "app/overlay/PauseOverlay.h"
#include "app/overlay/RecordingAudio.h"
#include "engine/runtime/Engine.h"
#include "render/Renderer.h"
#include "render/TestScene.h"

namespace app {
namespace {

// The window, the game, the overlay and the read-back all share this size, so a control's rect can
// be used directly as pixel coordinates.
constexpr int kWidth = 360;
constexpr int kHeight = 640;

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Owns one read-back of kWidth x kHeight pixels, four bytes each. At checks no bounds, so callers
// must keep x and y inside the window.
class Frames {
public:
    explicit Frames(std::vector<std::uint8_t> rgba) : rgba_(std::move(rgba)) {}
    // x right, y up from the lower-left corner, as the engine's screen.
    Pixel At(int x, int y) const {
        // The bytes begin with the top row, so y is flipped: At(0, 0) reads row 639, from byte 639
        // * 360 * 4 = 920160, and At(0, 639) reads byte 0.
        const std::size_t i =
            (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
    }
    const std::vector<std::uint8_t>& Bytes() const { return rgba_; }

private:
    std::vector<std::uint8_t> rgba_;
};

// Runs from 0 to 765, which is why the limits below are written as 3 * a level per channel.
int Brightness(Pixel p) {
    return p.r + p.g + p.b;
}

class PauseOverlayDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the session is made, because SDL reads it when it starts its video.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        sdl_ = std::make_unique<SdlSession>(false);
        // A machine without offscreen video or OpenGL skips the test instead of failing it.
        // TearDown still runs then, and resetting the pointers that are still null does nothing.
        if (!sdl_->VideoReady()) GTEST_SKIP() << "no offscreen video: " << sdl_->VideoError();
        WindowRequest request;
        request.width = kWidth;
        request.height = kHeight;
        request.vsync = false;
        request.fitToScreen = false;
        std::string error;
        window_ = Window::Open(request, error);
        if (!window_) GTEST_SKIP() << "no OpenGL context: " << error;
        renderer_ = std::make_unique<render::Renderer>();
        // With a context open there is no excuse left, so a renderer that will not start is a
        // failure, not a skip.
        ASSERT_TRUE(renderer_->Initialise(error)) << error;

        game_.SetScreenSize(kWidth, kHeight);
        game_.RegisterScene(0, [](engine::Scene& scene) { render::BuildTestScene(scene); });
        game_.LoadScene(0);
        // The only step the game takes. Every later Draw shows this same state, so two pictures
        // differ only by the overlay.
        game_.Step(1.0f / 60.0f);
        overlay_ = std::make_unique<PauseOverlay>(GameOptions{}, audio_);
        overlay_->SetScreenSize(kWidth, kHeight);
        overlay_->Step(1.0f / 60.0f);
    }
    // Undone in the reverse order of SetUp: the renderer goes while the window's context still
    // exists, and the window before the SDL session.
    void TearDown() override {
        overlay_.reset();
        renderer_.reset();
        window_.reset();
        sdl_.reset();
    }

    // The game's frame (which does not change: the game is not stepped), with the overlay
    // over it or not. Written beside the test's other files for a person to look at.
    Frames Draw(bool withOverlay, const char* name) {
        renderer_->Render(game_, kWidth, kHeight);
        if (withOverlay) renderer_->RenderInterface(overlay_->Engine(), kWidth, kHeight);
        std::vector<std::uint8_t> rgba;
        renderer_->ReadPixels(kWidth, kHeight, rgba);
        // Makes every pixel opaque in the PNG, whatever alpha the blending left behind. At never
        // reads this byte.
        for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        const std::filesystem::path path =
            std::filesystem::path(testing::TempDir()) / (std::string("overlay-") + name + ".png");
        std::string error;
        // A picture that can't be written does not fail the test; only the line naming its path is
        // missing.
        if (WritePng(path, kWidth, kHeight, rgba, error)) {
            std::printf("drawn: %s\n", path.c_str());
        }
        return Frames(std::move(rgba));
    }

    test::RecordingAudio audio_;
    std::unique_ptr<SdlSession> sdl_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<render::Renderer> renderer_;
    engine::Engine game_{1};
    std::unique_ptr<PauseOverlay> overlay_;
};

TEST_F(PauseOverlayDraw, TheGearGoesOverTheGamesFrameAndLeavesTheRestOfItAlone) {
    const Frames game = Draw(false, "none");
    const Frames playing = Draw(true, "playing");
    const engine::Rect gear = overlay_->ControlRect("gear");
    int changedInside = 0;
    int changedOutside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool differs = Brightness(game.At(x, y)) != Brightness(playing.At(x, y));
            // One pixel of margin, since a smoothed or fractional edge may touch the pixel next to
            // the rect.
            const bool inside = x >= gear.min.x - 1 && x <= gear.max.x + 1 && y >= gear.min.y - 1 &&
                                y <= gear.max.y + 1;
            (inside ? changedInside : changedOutside) += differs ? 1 : 0;
        }
    }
    EXPECT_EQ(changedOutside, 0);
    // Over a third of the rect must change, so a few stray pixels do not pass for a gear.
    EXPECT_GT(changedInside, static_cast<int>(gear.Width() * gear.Height() / 3));
    // The gear's middle is white, its hole shows the dark disc.
    const engine::Vec2 c = gear.Center();
    const Pixel tooth =
        playing.At(static_cast<int>(c.x + gear.Width() * 0.2f), static_cast<int>(c.y));
    EXPECT_GT(Brightness(tooth), 3 * 220);
}

TEST_F(PauseOverlayDraw, PausedDimsTheGameAndTheOptionsPanelShowsItsControls) {
    const Frames game = Draw(false, "none");
    overlay_->Pause();
    overlay_->Step(1.0f / 60.0f);
    const Frames paused = Draw(true, "paused");
    // Dimmed away from the words in the middle.
    for (const auto& [x, y] :
         {std::pair{20, 20}, std::pair{kWidth - 20, 100}, std::pair{180, 60}}) {
        // A pixel of brightness 300 has to fall below 210. The points must be lit in the game's
        // frame: a black one could not get darker and would fail.
        EXPECT_LT(Brightness(paused.At(x, y)), Brightness(game.At(x, y)) * 0.7) << x << ", " << y;
    }

    overlay_->ToggleOptions();
    overlay_->Step(1.0f / 60.0f);
    const Frames options = Draw(true, "options");
    const engine::Rect panel = overlay_->ControlRect("panel");
    // Four pixels in from the lower-left corner, to sample the panel's background.
    const Pixel inside =
        options.At(static_cast<int>(panel.min.x + 4), static_cast<int>(panel.min.y + 4));
    EXPECT_LT(Brightness(inside), 3 * 60);  // the panel's dark blue
    EXPECT_GT(inside.b, inside.r);
    const engine::Vec2 quit = overlay_->ControlRect("quit").Center();
    // Sampled just inside the left edge, not at the centre. Red must beat blue by more than 60,
    // which the panel's own bluish colour could not do.
    const Pixel quitEdge = options.At(static_cast<int>(overlay_->ControlRect("quit").min.x + 3),
                                      static_cast<int>(quit.y));
    EXPECT_GT(quitEdge.r, quitEdge.b + 60);  // the red Quit button
}

}  // namespace
}  // namespace app
