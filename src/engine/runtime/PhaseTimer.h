#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace engine {

// The parts of one Engine::Step, in the order they run (see Engine).
enum class EnginePhase : std::uint8_t {
    Time,         // 1. the clock advances, start hooks of new components
    Physics,      // 2. every physics step of the frame with its hooks and trigger events
    Pointer,      // 3. pointer events routed by the systems
    Update,       // 4. start hooks of components made since, then update hooks
    Tweens,       // 5.
    Routines,     // 6. routines waiting on time, a frame, a tween or a routine
    Animation,    // 7. animation sampled, animation events
    LateUpdate,   // 8. late-update hooks and the systems' late frame (particles)
    Destruction,  // 9. destruction requests and a requested scene load
};

inline constexpr std::size_t kEnginePhaseCount = 9;

// "Time", "Physics", ... "Destruction".
const char* ToString(EnginePhase phase);

// Wall-clock seconds each phase of one frame took.
struct PhaseTimes {
    std::array<double, kEnginePhaseCount> seconds{};

    double Of(EnginePhase phase) const { return seconds[static_cast<std::size_t>(phase)]; }
    double Total() const;
};

// Measures the phases of Engine::Step on the steady clock, for tools that show where a
// frame's time goes. Begin starts a frame; each Lap gives the time since the previous
// mark to one phase. Holds no memory beyond itself and allocates nothing. The engine
// calls it only while phase timing is on, so a frame without it pays one branch per
// phase.
class PhaseTimer {
public:
    void Begin() {
        current_ = PhaseTimes{};
        mark_ = Clock::now();
    }
    void Lap(EnginePhase phase) {
        const Clock::time_point now = Clock::now();
        current_.seconds[static_cast<std::size_t>(phase)] +=
            std::chrono::duration<double>(now - mark_).count();
        mark_ = now;
    }
    // Ends the frame: its times become Last().
    void End() { last_ = current_; }

    // The phases of the last frame measured to its end; all zero before the first.
    const PhaseTimes& Last() const { return last_; }

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point mark_{};
    PhaseTimes current_;
    PhaseTimes last_;
};

}  // namespace engine
