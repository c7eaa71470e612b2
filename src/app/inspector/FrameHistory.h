#pragma once

#include <array>
#include <cstddef>

#include "engine/runtime/PhaseTimer.h"

namespace app::inspector {

// The last kFrames frames' costs for the frame-time graph: the engine's phases (wall
// seconds, from its phase timer) and the drawing after the step. A fixed ring: adding a
// frame allocates nothing.
class FrameHistory {
public:
    static constexpr std::size_t kFrames = 240;

    struct Frame {
        engine::PhaseTimes phases;
        double drawSeconds = 0.0;  // the renderer and the inspector's own drawing
        double Total() const { return phases.Total() + drawSeconds; }
    };

    void Add(const engine::PhaseTimes& phases, double drawSeconds);
    void Clear() { count_ = 0; }

    std::size_t Count() const { return count_; }
    // 0 is the oldest kept, Count() - 1 the newest.
    const Frame& At(std::size_t index) const;
    // The mean of each part over the frames kept (zeros when there are none).
    Frame Average() const;
    double LongestTotal() const;

private:
    std::array<Frame, kFrames> frames_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

}  // namespace app::inspector
