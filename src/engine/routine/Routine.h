#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Component;
class Engine;
class RoutineScheduler;

// Names one started routine; reads as ended once the routine has finished or been
// stopped. co_await on it waits until the routine has ended.
struct RoutineId {
    RoutineScheduler* scheduler = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool IsRunning() const;
    friend bool operator==(const RoutineId& a, const RoutineId& b) {
        return a.scheduler == b.scheduler && a.index == b.index && a.generation == b.generation;
    }
};

// A timed sequence: a C++20 coroutine that runs across frames and waits between its
// steps with co_await on one of the waits below. Write routines as member functions of
// a component (or free functions taking values); never as capturing lambdas, whose
// captures die before the routine does. Start one with Component::StartRoutine; a
// Routine that is never started is dropped unrun.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle Release() { return std::exchange(handle_, {}); }

    Handle handle_;
};

// --- Waits -----------------------------------------------------------------------------
// Every wait suspends at least until a later frame (or physics step), except waiting for
// a tween or routine that has already ended, which does not suspend at all.

// Game-time seconds: resumes in the first frame whose game time is at least the time of
// the wait plus `seconds` (and never in the frame it started).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after the update hooks and tweens.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resumes at the next physics step, after the fixed-update hooks and before physics.
struct WaitPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resumes once the tween has completed or been killed (or its target went).
struct WaitTween {
    TweenHandle tween;
    bool await_ready() const noexcept { return !tween.IsActive(); }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resumes once the routine has ended or been stopped.
struct WaitRoutine {
    RoutineId routine;
    bool await_ready() const noexcept { return !routine.IsRunning(); }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

inline WaitTween operator co_await(TweenHandle tween) { return WaitTween{tween}; }
inline WaitRoutine operator co_await(RoutineId routine) { return WaitRoutine{routine}; }

// Runs every routine of the engine. Routines live in slots; a slot is freed (and the
// coroutine frame destroyed) when the routine ends, is stopped while not executing, or
// its owner component is destroyed. Resuming allocates nothing.
// A step that throws is a fault of the game: the engine logs it with the owner and the
// routine's name and counts it, and the routine ends there (its waiters resume as for
// any routine that ended); the code that resumed or started it goes on.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : engine_(&engine) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // See Component::StartRoutine.
    RoutineId Start(Component& owner, std::string name, Routine routine);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    bool IsRunning(const Component& owner, std::string_view name) const;
    bool IsRunning(const RoutineId& id) const;
    std::size_t RunningCount() const { return running_; }
    // Calls visit(const Component& owner, std::string_view name) for every running
    // routine whose owner is alive, in slot order (not start order). For tools; the
    // visit must not start or stop routines.
    template <class Visit>
    void ForEachRunning(Visit&& visit) const {
        const Component* owner = nullptr;
        std::string_view name;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (RunningAt(i, owner, name)) visit(*owner, name);
        }
    }

    // Frame loop entry points (Engine::Step).
    void SetClock(double time, std::uint64_t frame, std::uint64_t fixedStep) {
        time_ = time;
        frame_ = frame;
        fixedStep_ = fixedStep;
    }
    void ResumePhysicsStepWaits();
    void ResumeFrameWaits();
    // Ends every routine at once (shutdown).
    void Clear();

private:
    friend struct WaitSeconds;
    friend struct WaitFrame;
    friend struct WaitPhysicsStep;
    friend struct WaitTween;
    friend struct WaitRoutine;

    enum class WaitKind : std::uint8_t { None, Seconds, Frame, PhysicsStep, Tween, Routine };

    struct Slot {
        Routine::Handle handle;
        Ref<Component> owner;
        const Component* ownerAddress = nullptr;  // for matching only, never dereferenced
        std::string name;
        std::uint32_t generation = 1;
        WaitKind wait = WaitKind::None;
        double deadline = 0.0;       // Seconds: game time to reach
        std::uint64_t since = 0;     // frame or physics step at which the wait began
        TweenHandle tween;           // Tween
        RoutineId routine;           // Routine
        bool inUse = false;
        bool executing = false;
        bool stopped = false;
    };

    static Slot& SlotOf(Routine::Handle handle);
    // Whether slot `index` holds a running routine of a live owner; if so, which.
    bool RunningAt(std::size_t index, const Component*& owner, std::string_view& name) const;
    void Resume(std::uint32_t index);
    void Free(std::uint32_t index);
    bool Ready(const Slot& slot) const;

    Engine* engine_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t running_ = 0;
    std::uint64_t ended_ = 0;  // routines freed so far
    double time_ = 0.0;
    std::uint64_t frame_ = 0;
    std::uint64_t fixedStep_ = 0;
};

}  // namespace engine
