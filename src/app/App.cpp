#include "app/App.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "app/ControllerHaptics.h"
#include "app/HeadlessLoop.h"
#include "app/KeyBindings.h"
#include "app/Scenes.h"
#include "app/Screenshot.h"
#include "app/Services.h"
#include "app/StopSignals.h"
#include "app/inspector/InspectorHook.h"
#include "app/options/GameOptions.h"
#include "app/sound/SdlSound.h"
#include "app/sound/SoundAudioControls.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/scenery/FpsCounter.h"
#include "render/Renderer.h"

namespace app {
namespace {

constexpr std::size_t kReleasedReserved = 16;
// How long a paused frame waits for an event before it looks at the stop signal again.
constexpr int kPausedWaitMilliseconds = 250;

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

// Runs a frame the overlay lets run: a pointer source plays it first (once per engine
// frame: a frame the inner clock held is not played twice), then the inner clock (the
// inspector's), if any, steps it or holds it.
class SourceClock final : public GameClock {
public:
    SourceClock(autoplay::PointerSource& source, autoplay::PointerSink& sink, GameClock* inner,
                std::optional<std::uint64_t>& sourcedFrame)
        : source_(source), sink_(sink), inner_(inner), sourcedFrame_(sourcedFrame) {}

    bool StepGame(engine::Engine& game, float seconds) override {
        const std::uint64_t frame = game.GetTime().frameCount;
        if (sourcedFrame_ != frame) {
            source_.BeforeFrame(game, frame, sink_);
            sourcedFrame_ = frame;
        }
        if (inner_ != nullptr) return inner_->StepGame(game, seconds);
        game.Step(seconds);
        return true;
    }

private:
    autoplay::PointerSource& source_;
    autoplay::PointerSink& sink_;
    GameClock* inner_;
    std::optional<std::uint64_t>& sourcedFrame_;
};

// Steps the game with the lengths a frame timer gives (a replay's), telling it of every
// frame stepped (a recorder), inside the other clocks: the inner clock (the inspector's),
// if any, steps or holds the game.
class TimedClock final : public GameClock {
public:
    TimedClock(autoplay::FrameTimer& timer, GameClock* inner) : timer_(timer), inner_(inner) {}

    bool StepGame(engine::Engine& game, float seconds) override {
        const std::uint64_t frame = game.GetTime().frameCount + 1;
        const float length = timer_.FrameSeconds(frame, seconds);
        bool stepped = true;
        if (inner_ != nullptr) {
            stepped = inner_->StepGame(game, length);
        } else {
            game.Step(length);
        }
        if (stepped) timer_.FrameStepped(frame, length);
        return stepped;
    }

private:
    autoplay::FrameTimer& timer_;
    GameClock* inner_;
};

}  // namespace

App::App(const AppOptions& options, DataLocation data, SceneChoice scenes,
         std::unique_ptr<AudioControls> audio, autoplay::PointerHooks pointers)
    : options_(options),
      data_(std::move(data)),
      scenes_(std::move(scenes)),
      audio_(std::move(audio)),
      pointerHooks_(std::move(pointers)) {
    released_.reserve(kReleasedReserved);
}

App::~App() = default;

int App::Run() {
    // --tuning FILE is read before anything opens: a file that cannot be used stops the game.
    std::string error;
    if (!options_.tuningPath.empty() && !tuning_.Load(options_.tuningPath, error)) {
        Fail(error);
        return kExitCannotStart;
    }

    // A screenshot needs no one to see the window; SDL's offscreen driver will do.
    sdl_ = std::make_unique<SdlSession>(!options_.TakesScreenshot());
    if (!sdl_->VideoReady()) {
        Fail("cannot open a display (" + sdl_->VideoError() +
             "); the game needs a desktop session to be seen, so start it from one "
             "(--screenshot FILE draws a frame without any display)");
        return kExitCannotStart;
    }

    // The player's options, before the window: it opens where and as it was left. A
    // screenshot shows what the command line asks for, whatever a player chose.
    const bool screenshot = options_.TakesScreenshot();
    GameOptions chosen;
    if (!screenshot) {
        optionsFile_ = std::make_unique<OptionsFile>(data_.path, log_);
        chosen = optionsFile_->Loaded();
    }
    fullscreenChosen_ = chosen.fullscreen;

    WindowRequest request;
    request.width = options_.width;
    request.height = options_.height;
    request.sizeGiven = options_.sizeGiven;
    request.remembered = chosen.window;
    request.fullscreen = options_.fullscreen || chosen.fullscreen;
    request.vsync = !screenshot;
    request.fitToScreen = !options_.sizeGiven && !screenshot;
    window_ = Window::Open(request, error);
    if (!window_) {
        Fail(error);
        return kExitCannotStart;
    }

    renderer_ = std::make_unique<render::Renderer>();
    if (!renderer_->Initialise(error)) {
        Fail("cannot start the renderer: " + error);
        return kExitCannotStart;
    }

    controllers_ = std::make_unique<GameControllers>(sdl_->ControllersReady());
    engine_ = CreateEngine(options_, data_, [this](const std::string& reason) {
        notice_.Show("Progress will not be saved: " + reason);
        overlayStale_ = true;
    });
    engine_->SetHaptics(std::make_unique<ControllerHaptics>(*controllers_));
    engineSink_ = std::make_unique<autoplay::EngineSink>(*engine_);
    sink_ = &autoplay::SinkChain(pointerHooks_, *engine_, *engineSink_);
    playerSink_ =
        pointerHooks_.source != nullptr ? static_cast<autoplay::PointerSink*>(&dropped_) : sink_;
    // Screenshots stay silent: they open no audio device and write no line about one.
    if (!options_.TakesScreenshot()) {
        engine_->SetSound(std::make_unique<sound::SdlSound>(engine_->Log()));
    }
    // Unless the app was given controls of its own (tests), the panel drives the engine's
    // sound service.
    if (!audio_) audio_ = std::make_unique<sound::SoundAudioControls>(engine_->Sound());
    if (window_->Samples() == 0) engine_->Log().Info("no multisampling on this display");
    chosen.fullscreen = window_->Fullscreen();  // what the panel's box shows
    pause_ = std::make_unique<PauseOverlay>(chosen, *audio_);
    pause_->TakeRequests();
    const bool playable = StartScenes(*engine_, scenes_, tuning_.Finisher(engine_->Log()));
    if (!tuning_.FirstBuildProblems().empty()) {
        Fail(tuning_.FirstBuildError());
        return kExitCannotStart;
    }
    if (!playable) {
        Fail(kHarbourRefused);
        return kExitCannotStart;
    }
    tuning_.SetAssetsDirectory(options_.assetsDirectory);  // where its tuning.json is kept
    inspector_ = inspector::MakeInspector(tuning_, options_.inspector);
    if (options_.inspector && !inspector_) {
        Fail("--inspector: this build has no inspector (configured with SEAFINDS_INSPECTOR=OFF)");
        return kExitCannotStart;
    }

    double frameStart = NowSeconds();
    double previousFrameStart = frameStart - 1.0 / EffectiveRate(engine_->TargetFrameRate());
    pacer_.Start(frameStart);
    for (std::int64_t frame = 1;; ++frame) {
        if (const int signal = StopSignal().load(std::memory_order_relaxed); signal != 0) {
            SaveOptions();
            return Interrupted(signal);
        }
        if (HandleEvents(window_->Metrics()) == Outcome::Quit) {
            SaveOptions();
            return kExitOk;
        }
        if (pointerHooks_.source != nullptr && pointerHooks_.source->Done()) {
            SaveOptions();
            // A screenshot asked for and never taken is a failure, not a normal end.
            if (screenshot) {
                Fail("screenshot: the run ended after frame " + std::to_string(frame - 1) +
                     ", before frame " + std::to_string(options_.screenshotFrame) +
                     ", so there is nothing to write");
                return kExitCannotStart;
            }
            return kExitOk;
        }

        const WindowMetrics metrics = window_->Metrics();
        const bool hidden =
            window_->Minimised() || metrics.drawableWidth <= 0 || metrics.drawableHeight <= 0;
        const int width = hidden ? 0 : metrics.drawableWidth;
        const int height = hidden ? 0 : metrics.drawableHeight;
        ResizeGame(width, height);
        pause_->SetScreenSize(width, height);

        // After a pause the game goes on as if from the frame before it: one frame's time.
        const int rate = EffectiveRate(engine_->TargetFrameRate());
        const double frameSeconds =
            screenshot ? kFixedFrameSeconds
                       : stepper_.FrameSeconds(frameStart - previousFrameStart, rate);
        pause_->Step(static_cast<float>(frameSeconds));
        if (HandleOverlayRequests() == Outcome::Quit) {
            SaveOptions();
            return kExitOk;
        }
        // The overlay's pause holds the game first; else the inspector's clock, if any, runs
        // it (and may hold it too).
        bool gameStepped = false;
        GameClock* inner = inspector_.get();
        std::optional<TimedClock> timed;
        if (frameTimer_ != nullptr) inner = &timed.emplace(*frameTimer_, inner);
        if (pointerHooks_.source != nullptr) {
            SourceClock clock(*pointerHooks_.source, *sink_, inner, sourcedFrame_);
            gameStepped = stepper_.StepGame(*engine_, *pause_, frameSeconds, &clock, playerSink_);
        } else {
            gameStepped = stepper_.StepGame(*engine_, *pause_, frameSeconds, inner, playerSink_);
        }
        const double stepped = NowSeconds();
        if (notice_.Advance(frameSeconds)) overlayStale_ = true;
        if (overlayStale_) RefreshOverlay(width, height);
        if (!hidden) {
            renderer_->Render(*engine_, width, height);
            renderer_->RenderInterface(pause_->Engine(), width, height);
            // The inspector over everything, the overlay too (and in a screenshot).
            if (inspector_) inspector_->Draw(*engine_, width, height, NowSeconds() - stepped);
        }
        if (screenshot && frame == options_.screenshotFrame) return WriteScreenshot(width, height);
        if (!hidden) window_->Swap();
        const double drawn = NowSeconds();

        if (stats_.Add(frameSeconds, stepped - frameStart, drawn - stepped, drawn) &&
            overlayVisible_) {
            overlayStale_ = true;
        }
        if (options_.frames && frame >= *options_.frames) {
            SaveOptions();
            return kExitOk;
        }

        // Swaps that wait for a display refreshing at the game's rate pace the frames by
        // themselves; otherwise (no vsync, another refresh rate, a minimised window that
        // swaps nothing) the pacer sleeps out the rest of the frame. A paused game's
        // picture does not change by itself: the app waits for the next event instead,
        // looking at the stop signal a few times a second; an open inspector, whose readouts
        // and controls live on, keeps the frames going.
        const bool displayPaces =
            !hidden && window_->SwapInterval() == 1 && std::abs(window_->RefreshRate() - rate) <= 1;
        const bool inspecting = inspector_ && inspector_->Showing();
        if (!screenshot && !gameStepped && !notice_.Visible() && !inspecting) {
            SDL_WaitEventTimeout(nullptr, kPausedWaitMilliseconds);
        } else if (!screenshot && !displayPaces) {
            const double wait = pacer_.WaitSeconds(NowSeconds(), rate);
            const auto milliseconds = static_cast<Uint32>(wait * 1000.0);
            if (milliseconds > 0) SDL_Delay(milliseconds);
        }
        previousFrameStart = frameStart;
        frameStart = NowSeconds();
        if (displayPaces || !gameStepped) pacer_.Start(frameStart);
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
                    case AppAction::ToggleOptions:
                        pause_->ToggleOptions();
                        break;
                    case AppAction::ToggleMute:
                        pause_->ToggleMute();
                        break;
                    case AppAction::ToggleFullscreen:
                        ToggleFullscreen();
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
                if (event.window.event == SDL_WINDOWEVENT_MOVED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    window_->TrackGeometry();
                }
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    pointers_.ReleaseAll(released_);
                    for (const engine::PointerInput& input : released_) RoutePointer(input);
                    released_.clear();
                    // Nobody is looking at the game: it waits. A screenshot has no player.
                    if (!options_.TakesScreenshot()) pause_->Pause();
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
                if (const auto input = pointers_.Translate(event, metrics)) RoutePointer(*input);
                break;
        }
    }
    return Outcome::Continue;
}

void App::RoutePointer(const engine::PointerInput& input) {
    if (!pause_->Route(input)) playerSink_->Queue(input);
}

void App::ResizeGame(int widthPixels, int heightPixels) {
    if (replaying_) return;  // the recording's sizes are the game's
    if (widthPixels == sinkWidth_ && heightPixels == sinkHeight_) return;
    sinkWidth_ = widthPixels;
    sinkHeight_ = heightPixels;
    sink_->Resize(widthPixels, heightPixels);
}

App::Outcome App::HandleOverlayRequests() {
    const PauseOverlay::Requests requests = pause_->TakeRequests();
    if (requests.quit) return Outcome::Quit;
    if (requests.toggleFullscreen) ToggleFullscreen();
    if (requests.saveOptions) SaveOptions();
    return Outcome::Continue;
}

void App::ToggleFullscreen() {
    window_->ToggleFullscreen();
    fullscreenChosen_ = window_->Fullscreen();
    pause_->SetFullscreen(fullscreenChosen_);
    SaveOptions();  // the overlay's own request to save comes to nothing: no change is left
}

void App::SaveOptions() {
    if (!optionsFile_ || !pause_ || !window_) return;
    GameOptions options = pause_->Options();
    options.fullscreen = fullscreenChosen_;
    if (const auto geometry = window_->Geometry()) options.window = geometry;
    optionsFile_->Save(options);
}

void App::ToggleOverlay() {
    overlayVisible_ = !overlayVisible_;
    // The game's own frame-rate label comes and goes with the overlay.
    for (game::FpsCounter* counter : engine_->GetScene().FindAll<game::FpsCounter>(true)) {
        counter->GetNode().SetActive(overlayVisible_);
    }
    overlayStale_ = true;
}

void App::RefreshOverlay(int widthPixels, int heightPixels) {
    overlayStale_ = false;
    overlay_.clear();
    if (notice_.Visible()) {
        overlay_ = WrapText(notice_.Text(), OverlayColumns(widthPixels, heightPixels));
    }
    if (overlayVisible_) {
        if (!overlay_.empty()) overlay_ += '\n';
        overlay_ += stats_.Text().empty() ? std::string("measuring frame times...") : stats_.Text();
    }
    renderer_->SetOverlayText(overlay_);
}

int App::Interrupted(int signal) const {
    if (options_.TakesScreenshot() || options_.frames) return ExitCodeForSignal(signal);
    return kExitOk;  // as if the window had been closed
}

int App::WriteScreenshot(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        Fail("screenshot: the window was minimised on frame " +
             std::to_string(options_.screenshotFrame) + ", so there is nothing to write");
        return kExitCannotStart;
    }
    renderer_->ReadPixels(widthPixels, heightPixels, pixels_);
    // A window is opaque: whatever alpha the frame left behind is not part of the picture.
    for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
    PngFile file;
    std::string error;
    if (!file.Write(options_.screenshotPath, widthPixels, heightPixels, pixels_, error)) {
        Fail("screenshot: " + error);
        return kExitCannotStart;
    }
    // A signal that came while the picture was written still stops the run without one.
    if (const int signal = StopSignal().load(std::memory_order_relaxed); signal != 0) {
        return Interrupted(signal);
    }
    if (!file.Commit(error)) {
        Fail("screenshot: " + error);
        return kExitCannotStart;
    }
    return kExitOk;
}

}  // namespace app
