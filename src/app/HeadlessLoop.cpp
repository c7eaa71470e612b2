/*
 * Steps the engine in a plain loop until a frame count, a signal number or a finished source ends
 * it, then turns the tally into an exit code and text. The ends are tested in that order at the
 * top of the loop, so a run whose frames are done does not look at the signal again.
 * HeadlessExitCode, FaultsLine and HeadlessSummary work from the returned HeadlessRun alone.
 */
#include "app/HeadlessLoop.h"

#include <chrono>
#include <cstdio>

#include "app/AppOptions.h"
#include "app/StopSignals.h"
#include "engine/runtime/Engine.h"

namespace app {

HeadlessRun RunHeadless(engine::Engine& engine, std::optional<std::uint64_t> frames,
                        int widthPixels, int heightPixels, const std::atomic<int>& stop,
                        const autoplay::PointerHooks& hooks, autoplay::FrameTimer* timer) {
    const auto started = std::chrono::steady_clock::now();
    autoplay::EngineSink engineSink(engine);
    autoplay::PointerSink& sink = autoplay::SinkChain(hooks, engine, engineSink);
    sink.Resize(widthPixels, heightPixels);
    HeadlessRun run;
    while (!frames || run.frames < *frames) {
        // Relaxed order is enough: the number itself is all the loop needs, and no other data
        // hangs on it.
        run.stopSignal = stop.load(std::memory_order_relaxed);
        if (run.stopSignal != 0) break;
        if (hooks.source != nullptr) {
            if (hooks.source->Done()) {
                run.sourceDone = true;
                break;
            }
            hooks.source->BeforeFrame(engine, engine.GetTime().frameCount, sink);
        }
        if (timer != nullptr) {
            // Taken before Step moves the engine's count on. With 41 frames stepped, the source
            // above hears 41 (frames done) and the timer 42 (the frame about to run).
            const std::uint64_t frame = engine.GetTime().frameCount + 1;
            const float seconds = timer->FrameSeconds(frame, kFixedFrameSeconds);
            engine.Step(seconds);
            timer->FrameStepped(frame, seconds);
        } else {
            engine.Step(kFixedFrameSeconds);
        }
        ++run.frames;
    }
    run.gameSeconds = engine.GetTime().time;
    run.faults = engine.FaultCount();
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return run;
}

int HeadlessExitCode(const HeadlessRun& run, bool framesGiven) {
    if (run.faults > 0) return kExitFaults;
    if (run.stopSignal != 0 && framesGiven) return ExitCodeForSignal(run.stopSignal);
    return kExitOk;
}

std::string FaultsLine(const HeadlessRun& run) {
    return std::to_string(run.faults) + (run.faults == 1 ? " fault" : " faults") +
           " in game code during the run (each is logged above)";
}

std::string HeadlessSummary(const HeadlessRun& run) {
    char text[160];
    std::snprintf(text, sizeof text, "%llu frames: %.1f s of game time in %.1f s",
                  static_cast<unsigned long long>(run.frames), run.gameSeconds, run.wallSeconds);
    if (run.stopSignal == 0) return text;
    return std::string("stopped by ") + SignalName(run.stopSignal) + " after " + text;
}

}  // namespace app
