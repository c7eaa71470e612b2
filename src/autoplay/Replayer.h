#pragma once

#include <cstddef>
#include <cstdint>

#include "autoplay/FrameTimer.h"
#include "autoplay/PointerSource.h"
#include "autoplay/Recording.h"

namespace autoplay {

// Plays a recording back: a pointer source that queues, before each frame, the reports
// and resizes that frame took when it was recorded, and the run's frame timer, which
// gives every frame its recorded length (1/60 s on the fixed clock, and for frames past
// the recording's end). Done once `frames` frames have been stepped: the recording's own
// count unless asked for more or fewer (an unfinished recording may be played on past its
// last frame, with no more input, to see what came after).
class Replayer final : public PointerSource, public FrameTimer {
public:
    explicit Replayer(Recording recording);
    Replayer(Recording recording, std::uint64_t frames);

    void BeforeFrame(engine::Engine& engine, std::uint64_t frame, PointerSink& sink) override;
    bool Done() const override { return stepped_ >= frames_; }
    float FrameSeconds(std::uint64_t frame, float proposed) override;
    void FrameStepped(std::uint64_t frame, float seconds) override;

    const Recording& Played() const { return recording_; }
    std::uint64_t Frames() const { return frames_; }

private:
    Recording recording_;
    std::uint64_t frames_;
    std::size_t next_ = 0;  // the first event not queued yet
    std::uint64_t stepped_ = 0;
};

}  // namespace autoplay
