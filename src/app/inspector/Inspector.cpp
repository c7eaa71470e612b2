/*
 * Carries the inspector through the app's frame: events are kept or passed on, the engine is
 * stepped or held through the time control, and ImGui then draws over the finished picture. F1
 * flips the open state, and the next step brings the engine's phase timing and cast recording into
 * line with it. Stepping sets flags that drawing reads and clears, which is how a frame without a
 * step request is told from one the inspector itself paused. ImGui is set up on first need, in
 * whichever window and OpenGL context are then current.
 */
#include "app/inspector/Inspector.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <chrono>

#include "app/inspector/TuningSession.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace app::inspector {
namespace {

using Clock = std::chrono::steady_clock;

// Key repeats are left out, so holding F1 down toggles once.
bool IsF1(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F1;
}

}  // namespace

std::unique_ptr<InspectorHook> MakeInspector(TuningSession& tuning, bool openAtStart) {
    return std::make_unique<Inspector>(tuning, openAtStart);
}

Inspector::Inspector(TuningSession& tuning, bool openAtStart) : tuning_(tuning) {
    if (openAtStart) SetOpen(true);
}

// The back ends go before the context that holds their data, and freeing their GL objects needs
// the window's OpenGL context still current.
Inspector::~Inspector() {
    if (context_ == nullptr) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
}

void Inspector::Initialise() {
    if (context_ != nullptr) return;
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini written beside the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 4.0f;
    style.Colors[ImGuiCol_WindowBg].w = 0.92f;
    ImGui_ImplSDL2_InitForOpenGL(SDL_GL_GetCurrentWindow(), SDL_GL_GetCurrentContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

void Inspector::SetOpen(bool open) {
    open_ = open;
    // Makes the next StepGame call Follow even after closing, which is what turns timing and
    // recording off and clears the history.
    followed_ = false;
    if (open_) Initialise();
    gamePress_ = false;
}

bool Inspector::HandleEvent(const SDL_Event& event) {
    if (IsF1(event)) {
        SetOpen(!open_);
        return true;
    }
    if (!open_) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (io.WantCaptureMouse) return true;
            // A left press that ImGui does not want belongs to the game until its release, so a
            // drag ending over a panel still delivers the button-up.
            if (event.button.button == SDL_BUTTON_LEFT) gamePress_ = true;
            return false;
        case SDL_MOUSEBUTTONUP:
            if (gamePress_ && event.button.button == SDL_BUTTON_LEFT) {
                gamePress_ = false;
                return false;
            }
            return io.WantCaptureMouse;
        case SDL_MOUSEMOTION:
            return !gamePress_ && io.WantCaptureMouse;
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void Inspector::Follow(engine::Engine& engine) {
    engine::PhysicsWorld* world = engine.FindSystem<engine::PhysicsWorld>();
    // Goes on after a toggle, or when the physics world's recording differs from open_, as with a
    // world that appeared since.
    if (followed_ && (world == nullptr || world->RecentCasts().Recording() == open_)) return;
    engine.SetPhaseTiming(open_);
    if (world != nullptr) world->SetCastRecording(open_);
    followed_ = true;
    if (!open_) history_.Clear();
}

bool Inspector::StepGame(engine::Engine& engine, float frameSeconds) {
    // Closed and running, this is the plain step and one comparison of the load count.
    if (open_ || !followed_) Follow(engine);
    asked_ = true;
    stepped_ = time_.Advance(engine, frameSeconds) > 0;
    watch_.Observe(engine);
    return stepped_;
}

void Inspector::Draw(engine::Engine& engine, int drawableWidth, int drawableHeight,
                     double renderSeconds) {
    // A frame in which the app did not ask for a step is one its pause overlay held.
    heldByApp_ = !asked_;
    asked_ = false;
    if (!open_ && !time_.Paused()) return;
    const Clock::time_point start = Clock::now();
    // Held frames add nothing to the history. The inspector's own share is the previous frame's,
    // since this one is still being drawn.
    if (open_ && stepped_) history_.Add(engine.LastPhaseTimes(), renderSeconds + drawSeconds_);
    stepped_ = false;
    Initialise();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (open_) {
        DrawOverlay(engine, drawableWidth, drawableHeight);
        DrawWindow(engine);
    } else {
        DrawPausedBadge();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    drawSeconds_ = std::chrono::duration<double>(Clock::now() - start).count();
}

void Inspector::DrawPausedBadge() {
    ImGui::SetNextWindowPos(ImVec2(8, 8));
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("##paused", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    ImGui::TextUnformatted("Paused by the inspector (F1)");
    ImGui::End();
}

}  // namespace app::inspector
