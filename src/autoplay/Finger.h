#pragma once

#include "autoplay/PointerSource.h"
#include "engine/core/Math.h"

namespace autoplay {

// The bot's one finger on the screen, as the mouse reports it (pointer -1, the left
// button), with a person's limits: a press at most every kPressSpacingSeconds, and no
// movement faster than kMaxSpeed. Positions are screen pixels (origin lower-left, y up),
// kept inside the screen. Every report goes into the sink of the frame it is made in.
class Finger {
public:
    static constexpr double kPressSpacingSeconds = 0.05;
    static constexpr float kMaxSpeed = 2000.0f;  // pixels per second

    // The frame about to be stepped: `now` in seconds of real (unscaled) time,
    // `frameSeconds` its expected length, the screen's size in pixels.
    void BeginFrame(double now, float frameSeconds, int widthPixels, int heightPixels);

    bool Down() const { return down_; }
    engine::Vec2 At() const { return at_; }
    // Up, and the last press long enough ago.
    bool CanPress() const;
    // Seconds since the last press (large before the first).
    double SinceLastPress() const { return now_ - lastPress_; }
    // Pixels the finger may move this frame at `speed` (never above kMaxSpeed).
    float Reach(float speed) const;

    // Goes down at `at` (clamped into the screen); false, and nothing sent, when it may not.
    bool Press(engine::Vec2 at, PointerSink& sink);
    // Moves towards `to` by at most Reach(speed); true once it is there. Pressed or not.
    bool MoveToward(engine::Vec2 to, float speed, PointerSink& sink);
    // Moves by `delta`, cut to Reach(kMaxSpeed) and to the screen; returns the movement made.
    engine::Vec2 MoveBy(engine::Vec2 delta, PointerSink& sink);
    // Goes up where it is (nothing when already up).
    void Lift(PointerSink& sink);

    // The point on the screen nearest to `p`, where the finger can be.
    engine::Vec2 Clamp(engine::Vec2 p) const;

private:
    void Send(engine::PointerInput::Kind kind, PointerSink& sink) const;

    bool down_ = false;
    engine::Vec2 at_{0.0f};
    double now_ = 0.0;
    double lastPress_ = -1.0e9;
    float frameSeconds_ = 1.0f / 60.0f;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace autoplay
