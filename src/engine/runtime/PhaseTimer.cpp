/*
 * Gives the engine's frame phases readable names and adds up the phase times of one frame.
 */
#include "engine/runtime/PhaseTimer.h"

namespace engine {

const char* ToString(EnginePhase phase) {
    switch (phase) {
        case EnginePhase::Time:
            return "Time";
        case EnginePhase::Physics:
            return "Physics";
        case EnginePhase::Pointer:
            return "Pointer";
        case EnginePhase::Update:
            return "Update";
        case EnginePhase::Tweens:
            return "Tweens";
        case EnginePhase::Routines:
            return "Routines";
        case EnginePhase::Animation:
            return "Animation";
        case EnginePhase::LateUpdate:
            return "Late update";
        case EnginePhase::Destruction:
            return "Destruction";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. With no default
    // case, compilers can warn when a new phase is missing from the switch.
    return "?";
}

double PhaseTimes::Total() const {
    double total = 0.0;
    for (const double s : seconds) total += s;
    return total;
}

}  // namespace engine
