/*
 * Feeds recorded events to a sink ahead of each frame and supplies the recorded frame lengths;
 * next_ only moves forward, so one Replayer plays its recording once.
 */
#include "autoplay/Replayer.h"

#include <utility>

namespace autoplay {

// The count is read from recording_ once the move is done, since the order in which arguments are
// evaluated is not fixed.
Replayer::Replayer(Recording recording) : Replayer(std::move(recording), 0) {
    frames_ = recording_.frames;
}

Replayer::Replayer(Recording recording, std::uint64_t frames)
    : recording_(std::move(recording)), frames_(frames) {}

void Replayer::BeforeFrame(engine::Engine&, std::uint64_t frame, PointerSink& sink) {
    // `frame` frames have been stepped: the next one is frame + 1.
    const std::vector<Recording::Event>& events = recording_.events;
    // With 4 frames stepped, this releases the events up to frame 5.
    while (next_ < events.size() && events[next_].frame <= frame + 1) {
        const Recording::Event& event = events[next_++];
        if (event.kind == Recording::Event::Kind::Resize) {
            sink.Resize(event.width, event.height);
        } else {
            sink.Queue(event.pointer);
        }
    }
}

float Replayer::FrameSeconds(std::uint64_t frame, float) {
    return recording_.FrameSeconds(frame);
}

void Replayer::FrameStepped(std::uint64_t frame, float) {
    stepped_ = frame;
}

}  // namespace autoplay
