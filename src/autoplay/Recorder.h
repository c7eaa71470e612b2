#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "autoplay/FrameTimer.h"
#include "autoplay/PointerSource.h"
#include "autoplay/RecordingWriter.h"

namespace engine {
class Engine;
}

namespace autoplay {

// Records a run as it goes: a sink in the run's chain (every pointer report and resize
// passes through it on its way to the engine, and is written with the frame that will
// take it) and the run's frame timer (each stepped frame goes to the file, with its length
// on the wall clock). Another timer may sit inside it (a replay being recorded again):
// it then decides the frames' lengths, and hears of each step first.
class Recorder final : public PointerSink, public FrameTimer {
public:
    Recorder() = default;

    // Creates the file with the header of `header` (its events are not written). False with
    // the reason in `error`.
    bool Open(const std::filesystem::path& path, const Recording& header, std::string& error);

    // The chain: Wrap is the run's SinkWrapper (events go on to `next`).
    PointerSink& Wrap(engine::Engine& engine, PointerSink& next);
    SinkWrapper Wrapper();
    void SetInner(FrameTimer* inner) { inner_ = inner; }

    void Queue(const engine::PointerInput& input) override;
    void Resize(int widthPixels, int heightPixels) override;
    float FrameSeconds(std::uint64_t frame, float proposed) override;
    void FrameStepped(std::uint64_t frame, float seconds) override;

    // Ends the file after the frames stepped so far. False when a write failed (Failure).
    bool Finish();
    std::uint64_t FramesStepped() const { return stepped_; }
    const std::string& Failure() const { return writer_.Failure(); }

private:
    std::uint64_t NextFrame() const;

    RecordingWriter writer_;
    engine::Engine* engine_ = nullptr;  // set by Wrap, for the frame count; outlives the run
    PointerSink* next_ = nullptr;
    FrameTimer* inner_ = nullptr;
    std::uint64_t stepped_ = 0;
};

}  // namespace autoplay
