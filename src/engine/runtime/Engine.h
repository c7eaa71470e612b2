#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/EngineSystem.h"
#include "engine/runtime/PhaseTimer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/Sound.h"
#include "engine/tween/TweenEngine.h"

namespace engine {

// Builds a scene's content into an empty scene.
using SceneBuilder = std::function<void(Scene&)>;

// The engine: clock, scene, routines, tweens, services and subsystems, driven one
// frame at a time by Step. Runs headless; a window is the app's business.
//
// One Step(dt):
//   1. time advances (dt clamped: NaN or negative counts as 0, more than
//      maximumDeltaTime as maximumDeltaTime; scaled by timeScale), then the start hooks
//      of components created since the last start pass;
//   2. physics steps while the accumulator holds fixedDeltaTime, each: start hooks of
//      components created since, fixed-update hooks, routines waiting for a physics
//      step, then the systems' physics step (simulation and trigger events);
//   3. the frame's pointer events go to the systems (UI event system);
//   4. start hooks of components created since, then update hooks;
//   5. tweens advance;
//   6. routines waiting on time, a frame, a tween or another routine resume;
//   7. animation is sampled (systems);
//   8. late-update hooks, then the systems' late frame (particles);
//   9. destruction requests and a requested scene load are carried out.
// No hook but the creation hooks (OnCreate, OnEnable) reaches a component before its
// start hook: a trigger, pointer or animation-event hook for a component created since
// the last start pass runs its start hook first, at the dispatch.
//
// Faults: an exception escaping game code (see CallGameCode in Faults.h) is logged as one
// error line naming where it happened, counted in FaultCount, and goes no further: a
// routine or tween that threw ends, a hook that threw is simply over, and the frame is
// carried out to its end.
class Engine {
public:
    // Services start as in-memory settings, no analytics, no haptics, a log on standard
    // error and a generator seeded with `seed`.
    explicit Engine(std::uint64_t seed = 1);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    void Step(float dtSeconds);

    // Faults of game code so far (see the class comment); a headless run that had any
    // reports them in its exit status.
    std::uint64_t FaultCount() const { return faultCount_; }
    // Logs one fault and counts it: `what` is the hook, routine, callback or event kind,
    // `name` its name where it has one, `site` the object the code belongs to (or none).
    void ReportFault(const Object* site, std::string_view what, std::string_view name,
                     const std::exception_ptr& error);

    // Clock.
    const Time& GetTime() const { return time_; }
    void SetTimeScale(float scale);
    void SetFixedDeltaTime(float seconds);
    void SetMaximumDeltaTime(float seconds);
    bool InFrame() const { return inFrame_; }

    // Phase timing, for tools: while on, each Step measures its phases on the steady
    // clock (LastPhaseTimes: the last frame stepped while on). Off by default; off, a
    // frame costs one branch per phase.
    void SetPhaseTiming(bool on) { phaseTiming_ = on; }
    bool PhaseTiming() const { return phaseTiming_; }
    const PhaseTimes& LastPhaseTimes() const { return phaseTimer_.Last(); }

    Scene& GetScene() { return *scene_; }
    const Scene& GetScene() const { return *scene_; }
    RoutineScheduler& Routines() { return routines_; }
    TweenEngine& Tweens() { return tweens_; }
    ObjectRegistry& Registry() { return registry_; }

    // Services.
    ISettingsStore& Settings() { return *settings_; }
    IAnalytics& Analytics() { return *analytics_; }
    IHaptics& Haptics() { return *haptics_; }
    ISound& Sound() { return *sound_; }
    Random& Rng() { return random_; }
    engine::Log& Log() { return log_; }
    void SetSettings(std::unique_ptr<ISettingsStore> settings);
    void SetAnalytics(std::unique_ptr<IAnalytics> analytics);
    void SetHaptics(std::unique_ptr<IHaptics> haptics);
    void SetSound(std::unique_ptr<ISound> sound);

    // Display the game asks for and runs on. The app honours the frame rate; the screen
    // size is the window's drawable size in pixels (0 while minimised).
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetScreenSize(int widthPixels, int heightPixels);
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    // Pointer reports for the next frame's pointer phase.
    void QueuePointer(const PointerInput& input) { pointerQueue_.push_back(input); }

    // Scenes by index. LoadScene during a frame is carried out at the end of it (every
    // node destroyed, the builder runs, the new components get their creation hooks);
    // several requests in one frame give one load, of the last index asked for.
    // Outside a frame it loads at once. A builder that throws is a fault: every node it
    // made goes without hooks, so the scene is left empty, never half built.
    void RegisterScene(int index, SceneBuilder builder);
    void LoadScene(int index);
    bool SceneLoadPending() const { return pendingLoad_.has_value(); }
    int LoadedSceneIndex() const { return loadedIndex_; }
    int SceneLoadCount() const { return loadCount_; }
    // Builds content into the current scene with creation hooks held back until the
    // builder returns (fixtures in tests build scenes this way). A builder that throws is
    // a fault: the nodes it made go without hooks (with anything it put below them).
    void BuildScene(const SceneBuilder& builder);

    // Subsystems, driven in the order added. A system may be added at any time, also from
    // inside another system's hook: the frame's passes walk the list by index and reach
    // it in the same pass.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        for (const auto& s : systems_) {
            if (auto* typed = dynamic_cast<T*>(s.get())) return typed;
        }
        return nullptr;
    }

private:
    void CarryOutLoad(int index);

    // Declaration order is destruction order in reverse: the scene (and with it every
    // component, routine owner and tween target) goes before the registry.
    ObjectRegistry registry_;
    Time time_;
    engine::Log log_;
    Random random_;
    std::unique_ptr<ISettingsStore> settings_;
    std::unique_ptr<IAnalytics> analytics_;
    std::unique_ptr<IHaptics> haptics_;
    // After the haptics, so components can still stop their loops while the scene goes.
    std::unique_ptr<ISound> sound_;
    TweenEngine tweens_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unique_ptr<Scene> scene_;

    std::map<int, SceneBuilder> scenes_;
    std::optional<int> pendingLoad_;
    int loadedIndex_ = -1;
    int loadCount_ = 0;
    std::vector<PointerInput> pointerQueue_;
    std::vector<PointerInput> pointerFrame_;
    double fixedAccumulator_ = 0.0;
    int targetFrameRate_ = -1;
    int screenWidth_ = 720;
    int screenHeight_ = 1280;
    std::uint64_t faultCount_ = 0;
    bool inFrame_ = false;
    bool phaseTiming_ = false;
    PhaseTimer phaseTimer_;
};

}  // namespace engine
