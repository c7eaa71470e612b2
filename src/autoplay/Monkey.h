#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "autoplay/PointerSource.h"
#include "engine/core/Math.h"
#include "engine/services/Random.h"

namespace autoplay {

// A pointer source that plays at random, to shake out faults: taps, long drags, presses
// held anywhere, presses beside the screen, bursts of presses in one frame, other
// buttons and fingers, ups with no down, and (when allowed) screen sizes down to 0 x 0.
// It looks at nothing but the screen's size. Its draws come from a generator of its own,
// seeded with `seed`, never the engine's, so the game draws what it would for a player;
// the same seed on the same screen gives the same events.
class Monkey final : public PointerSource {
public:
    struct Options {
        std::uint64_t seed = 1;
        std::optional<std::uint64_t> frames;  // Done after this many frames; none: never
        bool resizes = true;                  // headless only: a window's size is the window's own
    };

    explicit Monkey(const Options& options);

    void BeforeFrame(engine::Engine& engine, std::uint64_t frame, PointerSink& sink) override;
    bool Done() const override { return options_.frames && played_ >= *options_.frames; }

private:
    enum class Act { Idle, Hold, Drag };
    struct Press {
        Act act = Act::Idle;
        int pointerId = -1;
        int button = 0;
        engine::Vec2 position{0.0f};
        engine::Vec2 velocity{0.0f};  // pixels a frame, for a drag
        int framesLeft = 0;
    };

    void StartSomething(float width, float height, PointerSink& sink);
    engine::Vec2 Anywhere(float width, float height, bool outside);
    void Send(PointerSink& sink, engine::PointerInput::Kind kind, engine::Vec2 position, int button,
              int pointerId);

    Options options_;
    engine::Random rng_;
    std::uint64_t played_ = 0;
    Press press_;
    int fullWidth_ = 0;  // the screen before the monkey first resized it
    int fullHeight_ = 0;
    int resizedFramesLeft_ = 0;  // frames until the screen is put back
};

}  // namespace autoplay
