#include "app/App.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/ControllerHaptics.h"
#include "app/HeadlessLoop.h"
#include "app/KeyBindings.h"
#include "app/Scenes.h"
#include "app/Screenshot.h"
#include "app/Services.h"
#include "app/inspector/InspectorHook.h"
#include "engine/runtime/Engine.h"
#include "render/Renderer.h"

namespace app {
namespace {

constexpr std::size_t kReleasedReserved = 16;

double NowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

int EffectiveRate(int framesPerSecond) {
    return framesPerSecond > 0 ? framesPerSecond : FramePacer::kDefaultFramesPerSecond;
}

void Fail(const std::string& line) {
    std::fprintf(stderr, "seafinds: %s\n", line.c_str());
}

}  // namespace

App::App(const AppOptions& options) : options_(options) {
    released_.reserve(kReleasedReserved);
}

App::~App() = default;

int App::Run() {
    std::string error;
    if (!options_.tuningPath.empty() && !tuning_.Load(options_.tuningPath, error)) {
        Fail(error);
        return 1;
    }

    // A screenshot needs no one to see the window; SDL's offscreen driver will do.
    sdl_ = std::make_unique<SdlSession>(!options_.TakesScreenshot());
    if (!sdl_->VideoReady()) {
        Fail("cannot open a display (" + sdl_->VideoError() +
             "); run 'seafinds --headless' to play without a window");
        return 1;
    }

    WindowRequest request;
    request.width = options_.width;
    request.height = options_.height;
    request.fullscreen = options_.fullscreen;
    request.vsync = !options_.TakesScreenshot();
    request.fitToScreen = !options_.sizeGiven && !options_.TakesScreenshot();
    window_ = Window::Open(request, error);
    if (!window_) {
        Fail(error + "; run 'seafinds --headless' to play without a window");
        return 1;
    }

    renderer_ = std::make_unique<render::Renderer>();
    if (!renderer_->Initialise(error)) {
        Fail("cannot start the renderer: " + error);
        return 1;
    }

    controllers_ = std::make_unique<GameControllers>(sdl_->ControllersReady());
    engine_ = CreateEngine(options_);
    engine_->SetHaptics(std::make_unique<ControllerHaptics>(*controllers_));
    if (window_->Samples() == 0) engine_->Log().Info("no multisampling on this display");
    StartScenes(*engine_, tuning_.Finisher(engine_->Log()));
    if (!tuning_.FirstBuildProblems().empty()) {
        Fail(tuning_.FirstBuildError());
        return 1;
    }
    inspector_ = inspector::MakeInspector(tuning_, options_.inspector);
    if (options_.inspector && !inspector_) {
        Fail("--inspector: this build has no inspector (configured with SEAFINDS_INSPECTOR=OFF)");
        return 1;
    }

    const bool screenshot = options_.TakesScreenshot();
    double frameStart = NowSeconds();
    double previousFrameStart = frameStart - 1.0 / EffectiveRate(engine_->TargetFrameRate());
    pacer_.Start(frameStart);
    for (std::int64_t frame = 1;; ++frame) {
        if (HandleEvents(window_->Metrics()) == Outcome::Quit) return 0;

        const WindowMetrics metrics = window_->Metrics();
        const bool hidden =
            window_->Minimised() || metrics.drawableWidth <= 0 || metrics.drawableHeight <= 0;
        const int width = hidden ? 0 : metrics.drawableWidth;
        const int height = hidden ? 0 : metrics.drawableHeight;
        engine_->SetScreenSize(width, height);

        const double frameSeconds = frameStart - previousFrameStart;
        const float stepSeconds =
            screenshot ? kFixedFrameSeconds : static_cast<float>(frameSeconds);
        if (inspector_) {
            inspector_->StepEngine(*engine_, stepSeconds);
        } else {
            engine_->Step(stepSeconds);
        }
        const double stepped = NowSeconds();
        if (!hidden) renderer_->Render(*engine_, width, height);
        if (!hidden && inspector_) {
            inspector_->Draw(*engine_, width, height, NowSeconds() - stepped);
        }
        if (screenshot && frame == options_.screenshotFrame) return WriteScreenshot(width, height);
        if (!hidden) window_->Swap();
        const double drawn = NowSeconds();

        if (stats_.Add(frameSeconds, stepped - frameStart, drawn - stepped, drawn) &&
            overlayVisible_) {
            renderer_->SetOverlayText(stats_.Text());
        }
        if (options_.frames && frame >= *options_.frames) return 0;

        // Swaps that wait for a display refreshing at the game's rate pace the frames by
        // themselves; otherwise (no vsync, another refresh rate, a minimised window that
        // swaps nothing) the pacer sleeps out the rest of the frame.
        const int rate = EffectiveRate(engine_->TargetFrameRate());
        const bool displayPaces =
            !hidden && window_->SwapInterval() == 1 && std::abs(window_->RefreshRate() - rate) <= 1;
        if (!screenshot && !displayPaces) {
            const double wait = pacer_.WaitSeconds(NowSeconds(), rate);
            const auto milliseconds = static_cast<Uint32>(wait * 1000.0);
            if (milliseconds > 0) SDL_Delay(milliseconds);
        }
        previousFrameStart = frameStart;
        frameStart = NowSeconds();
        if (displayPaces) pacer_.Start(frameStart);
    }
}

App::Outcome App::HandleEvents(WindowMetrics metrics) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (inspector_ && inspector_->HandleEvent(event)) continue;
        switch (event.type) {
            case SDL_QUIT:
                return Outcome::Quit;
            case SDL_KEYDOWN:
                switch (ActionForKey(event.key)) {
                    case AppAction::Quit:
                        return Outcome::Quit;
                    case AppAction::ToggleFullscreen:
                        window_->ToggleFullscreen();
                        break;
                    case AppAction::ToggleOverlay:
                        ToggleOverlay();
                        break;
                    case AppAction::None:
                        break;
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    metrics = window_->Metrics();  // for the pointer events that follow
                }
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    pointers_.ReleaseAll(released_);
                    for (const engine::PointerInput& input : released_) {
                        engine_->QueuePointer(input);
                    }
                    released_.clear();
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                controllers_->HandleEvent(event);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                // A touch pad's fingers already move the mouse.
                if (SDL_GetTouchDeviceType(event.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT) {
                    break;
                }
                [[fallthrough]];
            default:
                if (const auto input = pointers_.Translate(event, metrics)) {
                    engine_->QueuePointer(*input);
                }
                break;
        }
    }
    return Outcome::Continue;
}

void App::ToggleOverlay() {
    overlayVisible_ = !overlayVisible_;
    if (!overlayVisible_) {
        renderer_->SetOverlayText("");
    } else if (stats_.Text().empty()) {
        renderer_->SetOverlayText("measuring frame times...");
    } else {
        renderer_->SetOverlayText(stats_.Text());
    }
}

int App::WriteScreenshot(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        Fail("screenshot: the window was minimised on frame " +
             std::to_string(options_.screenshotFrame) + ", so there is nothing to write");
        return 1;
    }
    renderer_->ReadPixels(widthPixels, heightPixels, pixels_);
    // A window is opaque: whatever alpha the frame left behind is not part of the picture.
    for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
    std::string error;
    if (!WritePng(options_.screenshotPath, widthPixels, heightPixels, pixels_, error)) {
        Fail("screenshot: " + error);
        return 1;
    }
    return 0;
}

}  // namespace app
