#pragma once

#include <cstdint>
#include <functional>

#include "engine/input/PointerInput.h"

namespace engine {
class Engine;
}

namespace autoplay {

// Where a frame's pointer events go: the app queues them into the engine, and a
// recorder can see each one on its way.
class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual void Queue(const engine::PointerInput& input) = 0;
    virtual void Resize(int widthPixels, int heightPixels) = 0;  // the screen's new size
};

// Something that plays through the pointer, as a mouse would.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    // Before the frame numbered `frame` (frames stepped so far) is stepped: look at the
    // game (read only) and queue this frame's events into `sink`.
    virtual void BeforeFrame(engine::Engine& engine, std::uint64_t frame, PointerSink& sink) = 0;
    // True once the source has nothing more to do: the run stops before the next frame.
    virtual bool Done() const = 0;
};

// Puts something between every pointer event of a run and the engine. Called once, when
// the engine exists, with the sink that queues into it; returns the sink every event and
// resize of the run goes into from then on (which passes them on to `engineSink`). The
// caller owns what it returns, and keeps it until the run is over.
using SinkWrapper = std::function<PointerSink&(engine::Engine& engine, PointerSink& engineSink)>;

// What a run (headless or in the window) plays with besides the player, and what every
// pointer event passes through. Both are optional: no source, and the window's player
// alone plays (a headless run plays nothing); no wrapper, and events go straight to the
// engine.
struct PointerHooks {
    PointerSource* source = nullptr;  // not owned; outlives the run
    SinkWrapper wrap;
};

// The end of every chain: queues each event into the engine for its next frame, and
// gives the engine the screen's new size.
class EngineSink final : public PointerSink {
public:
    explicit EngineSink(engine::Engine& engine) : engine_(engine) {}
    void Queue(const engine::PointerInput& input) override;
    void Resize(int widthPixels, int heightPixels) override;

private:
    engine::Engine& engine_;
};

// The chain's head for `engine` under `hooks`: the wrapper's sink around `engineSink`, or
// `engineSink` itself when there is no wrapper.
PointerSink& SinkChain(const PointerHooks& hooks, engine::Engine& engine, EngineSink& engineSink);

}  // namespace autoplay
