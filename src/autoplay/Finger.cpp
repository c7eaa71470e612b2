/*
 * Turns wanted presses, drags and lifts into queued pointer events. BeginFrame must come first in
 * each frame, because press spacing, reach and screen edges are all worked out from what it
 * stores. Presses and moves update at_ before calling Send, which reports that position.
 */
#include "autoplay/Finger.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

void Finger::BeginFrame(double now, float frameSeconds, int widthPixels, int heightPixels) {
    now_ = now;
    // A zero length would make Reach zero and freeze the finger.
    frameSeconds_ = frameSeconds > 0.0f ? frameSeconds : 1.0f / 60.0f;
    width_ = widthPixels;
    height_ = heightPixels;
}

bool Finger::CanPress() const {
    // A hair under the spacing, so that three frames of 1/60 s count as 50 ms.
    return !down_ && now_ - lastPress_ >= kPressSpacingSeconds - 1.0e-6;
}

float Finger::Reach(float speed) const {
    // At 900 pixels per second and a 1/60 s frame this gives 15 pixels.
    return std::min(speed, kMaxSpeed) * frameSeconds_;
}

engine::Vec2 Finger::Clamp(engine::Vec2 p) const {
    // The outer max keeps the upper bound from falling below 0.5 on a zero-sized screen, as
    // std::clamp requires.
    const float maxX = std::max(static_cast<float>(width_) - 0.5f, 0.5f);
    const float maxY = std::max(static_cast<float>(height_) - 0.5f, 0.5f);
    return {std::clamp(p.x, 0.5f, maxX), std::clamp(p.y, 0.5f, maxY)};
}

void Finger::Send(engine::PointerInput::Kind kind, PointerSink& sink) const {
    engine::PointerInput input;
    input.kind = kind;
    input.position = at_;
    input.button = 0;
    input.pointerId = -1;
    sink.Queue(input);
}

bool Finger::Press(engine::Vec2 at, PointerSink& sink) {
    if (!CanPress()) return false;
    at_ = Clamp(at);
    down_ = true;
    // Spacing runs from press to press; Lift leaves this alone, so a long hold can be followed by
    // a new press immediately.
    lastPress_ = now_;
    Send(engine::PointerInput::Kind::Down, sink);
    return true;
}

bool Finger::MoveToward(engine::Vec2 to, float speed, PointerSink& sink) {
    const engine::Vec2 target = Clamp(to);
    const engine::Vec2 gap = target - at_;
    const float distance = std::sqrt(gap.x * gap.x + gap.y * gap.y);
    if (distance < 0.01f) return true;
    const float reach = Reach(speed);
    if (distance <= reach) {
        at_ = target;
    } else {
        at_ += gap * (reach / distance);
    }
    Send(engine::PointerInput::Kind::Move, sink);
    return distance <= reach;
}

engine::Vec2 Finger::MoveBy(engine::Vec2 delta, PointerSink& sink) {
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    const float reach = Reach(kMaxSpeed);
    const engine::Vec2 step = length > reach ? delta * (reach / length) : delta;
    const engine::Vec2 from = at_;
    at_ = Clamp(at_ + step);
    // At a screen edge the clamp may swallow the whole step, and then no event is sent.
    if (at_ != from) Send(engine::PointerInput::Kind::Move, sink);
    return at_ - from;
}

void Finger::Lift(PointerSink& sink) {
    if (!down_) return;
    down_ = false;
    Send(engine::PointerInput::Kind::Up, sink);
}

}  // namespace autoplay
