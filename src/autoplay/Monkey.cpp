#include "autoplay/Monkey.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"

namespace autoplay {
namespace {

using Kind = engine::PointerInput::Kind;

}  // namespace

Monkey::Monkey(const Options& options) : options_(options), rng_(options.seed) {}

void Monkey::Send(PointerSink& sink, Kind kind, engine::Vec2 position, int button, int pointerId) {
    engine::PointerInput input;
    input.kind = kind;
    input.position = position;
    input.button = button;
    input.pointerId = pointerId;
    sink.Queue(input);
}

engine::Vec2 Monkey::Anywhere(float width, float height, bool outside) {
    if (!outside) {
        // Mostly where a player's thumb goes: the middle and the lower half.
        const float x = rng_.Range(0.0f, std::max(width, 1.0f));
        const float y = rng_.Value() < 0.6f ? rng_.Range(0.0f, std::max(height, 1.0f) * 0.5f)
                                            : rng_.Range(0.0f, std::max(height, 1.0f));
        return {x, y};
    }
    const float margin = 200.0f;
    return {rng_.Range(-margin, width + margin),
            rng_.Value() < 0.5f ? rng_.Range(-margin, 0.0f) : rng_.Range(height, height + margin)};
}

void Monkey::StartSomething(float width, float height, PointerSink& sink) {
    const float roll = rng_.Value();
    const bool outside = rng_.Value() < 0.08f;
    press_ = Press{};
    press_.position = Anywhere(width, height, outside);
    press_.pointerId = rng_.Value() < 0.85f ? -1 : rng_.Range(0, 3);
    press_.button = rng_.Value() < 0.92f ? 0 : rng_.Range(1, 3);
    if (roll < 0.30f) {  // a tap: down, up a few frames later
        press_.act = Act::Hold;
        press_.framesLeft = rng_.Range(1, 7);
    } else if (roll < 0.55f) {  // a drag: a swipe or a long sweep, at up to 3,000 px/s
        press_.act = Act::Drag;
        press_.framesLeft = rng_.Range(4, 120);
        const float speed = rng_.Range(1.0f, 50.0f);
        const float angle = rng_.Range(0.0f, 6.2831853f);
        press_.velocity = {speed * std::cos(angle), speed * std::sin(angle)};
    } else if (roll < 0.65f) {  // a press held still, long
        press_.act = Act::Hold;
        press_.framesLeft = rng_.Range(20, 200);
    } else if (roll < 0.72f) {  // a burst of taps within one frame
        const int taps = rng_.Range(2, 9);
        for (int i = 0; i < taps; ++i) {
            const engine::Vec2 at = Anywhere(width, height, outside);
            Send(sink, Kind::Down, at, press_.button, press_.pointerId);
            Send(sink, Kind::Up, at, press_.button, press_.pointerId);
        }
        return;
    } else if (roll < 0.75f) {  // what a platform should never send, but might
        const float odd = rng_.Value();
        const Kind kind = odd < 0.4f ? Kind::Up : (odd < 0.7f ? Kind::Move : Kind::Down);
        Send(sink, kind, press_.position, press_.button, press_.pointerId);
        return;
    } else if (roll < 0.77f && options_.resizes) {  // the screen shrinks, even to nothing
        if (rng_.Value() < 0.4f) {
            sink.Resize(0, 0);  // minimised
        } else {
            sink.Resize(rng_.Range(0, fullWidth_ + 1), rng_.Range(0, fullHeight_ + 1));
        }
        resizedFramesLeft_ = rng_.Range(1, 90);
        return;
    } else {
        return;  // a pause: the game gets time to go on
    }
    Send(sink, Kind::Down, press_.position, press_.button, press_.pointerId);
}

void Monkey::BeforeFrame(engine::Engine& engine, std::uint64_t, PointerSink& sink) {
    ++played_;
    if (fullWidth_ == 0 && fullHeight_ == 0) {
        fullWidth_ = engine.ScreenWidth();
        fullHeight_ = engine.ScreenHeight();
    }
    if (resizedFramesLeft_ > 0 && --resizedFramesLeft_ == 0) sink.Resize(fullWidth_, fullHeight_);
    const auto width = static_cast<float>(engine.ScreenWidth());
    const auto height = static_cast<float>(engine.ScreenHeight());

    if (press_.act == Act::Idle) {
        // A new thing every few frames, once the last press has run its course.
        if (rng_.Value() < 0.3f) StartSomething(width, height, sink);
        return;
    }
    if (press_.act == Act::Drag) {
        press_.position += press_.velocity;
        // A sweep turns now and then, as a finger rubbing over a find does.
        if (rng_.Value() < 0.05f) press_.velocity = -press_.velocity;
        Send(sink, Kind::Move, press_.position, press_.button, press_.pointerId);
    }
    if (--press_.framesLeft <= 0) {
        Send(sink, Kind::Up, press_.position, press_.button, press_.pointerId);
        press_ = Press{};
    }
}

}  // namespace autoplay
