/*
 * Advances one clock per frame and runs physics, input, updates, tweens, routines and destruction
 * against it in a fixed order. The setters filter their input so that Step can rely on a finite,
 * non-negative time scale, a step length that is not too small and services that are not null. A
 * scene load asked for during a frame waits in pendingLoad_ until the hooks are done; outside a
 * frame it runs immediately.
 */
#include "engine/runtime/Engine.h"

#include <cmath>
#include <string>

#include "engine/runtime/Faults.h"

namespace engine {

Engine::Engine(std::uint64_t seed)
    : random_(seed),
      settings_(std::make_unique<MemorySettingsStore>()),
      analytics_(std::make_unique<NullAnalytics>()),
      haptics_(std::make_unique<NullHaptics>()),
      sound_(std::make_unique<NullSound>()),
      tweens_(*this),
      routines_(*this),
      scene_(std::make_unique<Scene>(*this)) {}

Engine::~Engine() {
    // The scene goes first, while the routines, tweens, systems and services its components may
    // use still exist.
    scene_->Clear();
    routines_.Clear();
    tweens_.KillAll();
}

void Engine::SetTimeScale(float scale) {
    // A scale of 0 pauses game time while unscaled time goes on; NaN, infinite and negative scales
    // become 0 too.
    time_.timeScale = (std::isfinite(scale) && scale > 0.0f) ? scale : 0.0f;
}

void Engine::SetFixedDeltaTime(float seconds) {
    // The lower bound limits the physics loop: 0.1 seconds of game time gives about 1000 steps at
    // most. Rejected values leave the old one in place.
    if (std::isfinite(seconds) && seconds >= 0.0001f) time_.fixedDeltaTime = seconds;
}

void Engine::SetMaximumDeltaTime(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f) time_.maximumDeltaTime = seconds;
}

void Engine::SetSettings(std::unique_ptr<ISettingsStore> settings) {
    if (settings) settings_ = std::move(settings);
}

void Engine::SetAnalytics(std::unique_ptr<IAnalytics> analytics) {
    if (analytics) analytics_ = std::move(analytics);
}

void Engine::SetHaptics(std::unique_ptr<IHaptics> haptics) {
    if (haptics) haptics_ = std::move(haptics);
}

void Engine::SetSound(std::unique_ptr<ISound> sound) {
    if (sound) sound_ = std::move(sound);
}

void Engine::SetScreenSize(int widthPixels, int heightPixels) {
    screenWidth_ = widthPixels > 0 ? widthPixels : 0;
    screenHeight_ = heightPixels > 0 ? heightPixels : 0;
}

void Engine::ReportFault(const Object* site, std::string_view what, std::string_view name,
                         const std::exception_ptr& error) {
    ++faultCount_;
    // For a routine named Blink without a site the line begins: fault in routine "Blink": and the
    // exception's description follows.
    std::string line = "fault in ";
    line += what;
    if (!name.empty()) {
        line += " \"";
        line += name;
        line += '"';
    }
    if (site != nullptr) {
        line += " of ";
        line += DescribeSite(*site);
    }
    line += ": ";
    line += DescribeException(error);
    log_.Error(line);
}

void Engine::Step(float dtSeconds) {
    inFrame_ = true;
    // Read once, so switching timing on or off inside a hook cannot leave a frame with laps but no
    // Begin.
    const bool timed = phaseTiming_;
    if (timed) phaseTimer_.Begin();
    float dt = dtSeconds;
    if (!(dt >= 0.0f)) dt = 0.0f;  // NaN and negative frames count as empty
    // After a long stall the excess time is dropped, not caught up, which also bounds the physics
    // steps below.
    if (dt > time_.maximumDeltaTime) dt = time_.maximumDeltaTime;

    // 1. Time.
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    ++time_.frameCount;
    // Must precede the start hooks: routines they start measure their waits from this clock.
    routines_.SetClock(time_.time, time_.frameCount, time_.fixedStepCount);
    scene_->RunPendingStarts();
    if (timed) phaseTimer_.Lap(EnginePhase::Time);

    // 2. Physics steps.
    fixedAccumulator_ += time_.deltaTime;
    const double fixed = time_.fixedDeltaTime;
    // The remainder carries over: 0.05 seconds at a step of 0.02 runs two steps and keeps 0.01.
    // The margin lets a sum just short of a step through, which can leave the accumulator slightly
    // negative, hence the reset to 0 after the loop.
    while (fixedAccumulator_ + 1e-9 >= fixed) {
        fixedAccumulator_ -= fixed;
        ++time_.fixedStepCount;
        time_.fixedTime += fixed;
        // The step number has changed, and the physics-step waits are compared with it.
        routines_.SetClock(time_.time, time_.frameCount, time_.fixedStepCount);
        scene_->RunPendingStarts();
        scene_->RunFixedUpdate();
        routines_.ResumePhysicsStepWaits();
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPhysicsStep(*this);
    }
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
    if (timed) phaseTimer_.Lap(EnginePhase::Physics);

    // 3. Pointer events.
    pointerFrame_.swap(pointerQueue_);
    pointerQueue_.clear();
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        systems_[i]->OnPointerEvents(*this, pointerFrame_);
    }
    pointerFrame_.clear();
    if (timed) phaseTimer_.Lap(EnginePhase::Pointer);

    // 4. Start and update hooks.
    scene_->RunPendingStarts();
    scene_->RunUpdate();
    if (timed) phaseTimer_.Lap(EnginePhase::Update);
    // 5. Tweens.
    tweens_.Advance(time_.deltaTime);
    if (timed) phaseTimer_.Lap(EnginePhase::Tweens);
    // 6. Routines.
    routines_.ResumeFrameWaits();
    if (timed) phaseTimer_.Lap(EnginePhase::Routines);
    // 7. Animation.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAnimate(*this);
    if (timed) phaseTimer_.Lap(EnginePhase::Animation);
    // 8. Late update.
    scene_->RunLateUpdate();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnLateFrame(*this);
    if (timed) phaseTimer_.Lap(EnginePhase::LateUpdate);
    // 9. Destruction and scene load.
    scene_->CarryOutDestruction();
    if (pendingLoad_) {
        const int index = *pendingLoad_;
        // Reset before the load, so that a LoadScene call made by the builder is kept for the end
        // of the next frame.
        pendingLoad_.reset();
        CarryOutLoad(index);
    }
    if (timed) {
        phaseTimer_.Lap(EnginePhase::Destruction);
        phaseTimer_.End();
    }
    inFrame_ = false;
}

void Engine::RegisterScene(int index, SceneBuilder builder) {
    scenes_[index] = std::move(builder);
}

void Engine::LoadScene(int index) {
    // Checked at the request, so the lookup in CarryOutLoad finds a builder.
    if (scenes_.find(index) == scenes_.end()) {
        log_.Error("scene " + std::to_string(index) + " is not registered; the load is ignored");
        return;
    }
    if (inFrame_) {
        pendingLoad_ = index;
    } else {
        CarryOutLoad(index);
    }
}

void Engine::CarryOutLoad(int index) {
    scene_->Clear();
    tweens_.KillAll();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneUnloaded(*this);
    // Set before building, so code run by the builder already sees the new index and count.
    loadedIndex_ = index;
    ++loadCount_;
    // A copy, because the builder may register a new one under its own index while it runs.
    const SceneBuilder builder = scenes_.at(index);
    scene_->Build(builder, std::to_string(index));
}

void Engine::BuildScene(const SceneBuilder& builder) {
    // Adds to what the scene holds: unlike a load, this clears nothing and leaves the loaded index
    // and count alone.
    scene_->Build(builder, {});
}

}  // namespace engine
