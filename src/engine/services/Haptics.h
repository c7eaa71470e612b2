#pragma once

#include <vector>

namespace engine {

struct Time;

// The three impact pulses. On a device: light 20 ms at strength 40 of 255, medium
// 40 ms at 120, heavy 80 ms at 255.
enum class HapticPulse { Light, Medium, Heavy };

struct HapticPulseShape {
    int milliseconds;
    int strength;  // 1 to 255
};
HapticPulseShape ShapeOf(HapticPulse pulse);
const char* ToString(HapticPulse pulse);

// The haptics service. Fire and forget: the game never learns whether a device moved.
class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void Pulse(HapticPulse pulse) = 0;
    void Light() { Pulse(HapticPulse::Light); }
    void Medium() { Pulse(HapticPulse::Medium); }
    void Heavy() { Pulse(HapticPulse::Heavy); }
};

// No device: does nothing.
class NullHaptics final : public IHaptics {
public:
    void Pulse(HapticPulse) override {}
};

// Keeps every pulse with the game time at which it was asked for, for tests.
class RecordingHaptics final : public IHaptics {
public:
    struct Entry {
        HapticPulse pulse;
        double time;  // game time in seconds, 0 without a clock
    };
    explicit RecordingHaptics(const Time* clock = nullptr) : clock_(clock) {}
    void Pulse(HapticPulse pulse) override;
    const std::vector<Entry>& Pulses() const { return pulses_; }
    int Count(HapticPulse pulse) const;
    void Clear() { pulses_.clear(); }

private:
    const Time* clock_;
    std::vector<Entry> pulses_;
};

}  // namespace engine
