/*
 * Sits between a run's pointer events and the next sink, writing each one with its frame number
 * before passing it on, and closes each frame in the file once it has been stepped. Wrap gives it
 * the engine and the next sink. Until then frame numbers come from its own step count and events
 * go no further than the file.
 */
#include "autoplay/Recorder.h"

#include <algorithm>

#include "engine/runtime/Engine.h"

namespace autoplay {

bool Recorder::Open(const std::filesystem::path& path, const Recording& header,
                    std::string& error) {
    return writer_.Open(path, header, error);
}

PointerSink& Recorder::Wrap(engine::Engine& engine, PointerSink& next) {
    engine_ = &engine;
    next_ = &next;
    return *this;
}

// The returned function holds a pointer to this recorder, so the recorder must outlive it and stay
// where it is.
SinkWrapper Recorder::Wrapper() {
    return [this](engine::Engine& engine, PointerSink& next) -> PointerSink& {
        return Wrap(engine, next);
    };
}

// An event belongs to the frame about to be stepped: after 11 stepped frames it is written under
// 12.
std::uint64_t Recorder::NextFrame() const {
    return engine_ != nullptr ? engine_->GetTime().frameCount + 1 : stepped_ + 1;
}

void Recorder::Queue(const engine::PointerInput& input) {
    writer_.Pointer(NextFrame(), input);
    if (next_ != nullptr) next_->Queue(input);
}

void Recorder::Resize(int widthPixels, int heightPixels) {
    // The engine's screen size is all a resize changes, so one to the size it has is left
    // out (a replay, which sets the recorded size first, then records the same file).
    const bool same = engine_ != nullptr && engine_->ScreenWidth() == std::max(widthPixels, 0) &&
                      engine_->ScreenHeight() == std::max(heightPixels, 0);
    if (!same) writer_.Resize(NextFrame(), widthPixels, heightPixels);
    // Passed on after the comparison above, because this call can change the very size it compares
    // with.
    if (next_ != nullptr) next_->Resize(widthPixels, heightPixels);
}

float Recorder::FrameSeconds(std::uint64_t frame, float proposed) {
    return inner_ != nullptr ? inner_->FrameSeconds(frame, proposed) : proposed;
}

void Recorder::FrameStepped(std::uint64_t frame, float seconds) {
    if (inner_ != nullptr) inner_->FrameStepped(frame, seconds);
    stepped_ = frame;
    writer_.FrameStepped(frame, seconds);
    if (const std::string failure = writer_.TakeNewFailure(); !failure.empty() && engine_) {
        engine_->Log().Error("recording: " + failure + "; the recording stops at frame " +
                             std::to_string(frame) + " and the game goes on");
    }
}

bool Recorder::Finish() {
    return writer_.Finish(stepped_);
}

}  // namespace autoplay
