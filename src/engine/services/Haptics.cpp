/*
 * Maps pulses to motor shapes and names, and records requested pulses so they can be counted
 * afterwards.
 */
#include "engine/services/Haptics.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

HapticPulseShape ShapeOf(HapticPulse pulse) {
    switch (pulse) {
        case HapticPulse::Light:
            return {20, 40};
        case HapticPulse::Medium:
            return {40, 120};
        case HapticPulse::Heavy:
            return {80, 255};
    }
    // Reached only by a value outside the three enumerators; strength 1 still keeps within the 1
    // to 255 range.
    return {0, 1};
}

const char* ToString(HapticPulse pulse) {
    switch (pulse) {
        case HapticPulse::Light:
            return "light";
        case HapticPulse::Medium:
            return "medium";
        case HapticPulse::Heavy:
            return "heavy";
    }
    return "unknown";
}

void RecordingHaptics::Pulse(HapticPulse pulse) {
    // The clock is read at each call, so a clock that was given must outlive the recorder.
    pulses_.push_back({pulse, clock_ ? clock_->time : 0.0});
}

int RecordingHaptics::Count(HapticPulse pulse) const {
    return static_cast<int>(std::count_if(pulses_.begin(), pulses_.end(),
                                          [pulse](const Entry& e) { return e.pulse == pulse; }));
}

}  // namespace engine
