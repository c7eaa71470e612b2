/*
 * Passes queued pointer events and resizes straight to the engine, and picks where a run's chain
 * starts: the wrapper's sink, or the engine's own.
 */
#include "autoplay/PointerSource.h"

#include "engine/runtime/Engine.h"

namespace autoplay {

void EngineSink::Queue(const engine::PointerInput& input) {
    engine_.QueuePointer(input);
}

void EngineSink::Resize(int widthPixels, int heightPixels) {
    engine_.SetScreenSize(widthPixels, heightPixels);
}

PointerSink& SinkChain(const PointerHooks& hooks, engine::Engine& engine, EngineSink& engineSink) {
    if (!hooks.wrap) return engineSink;
    return hooks.wrap(engine, engineSink);
}

}  // namespace autoplay
