#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "autoplay/FrameTimer.h"
#include "autoplay/Monkey.h"
#include "autoplay/PointerSource.h"
#include "autoplay/Recorder.h"
#include "autoplay/Replayer.h"

namespace app {

// What plays a run besides (or instead of) the window's player, and what records it:
// --replay's recording, --monkey's random play, --record's recorder. Made in two steps:
// LoadReplay before anything starts (the recording decides the seed, the screen and where
// play opens), OpenRecording once every other check has passed.
class RunInput {
public:
    // --replay FILE: reads the recording and gives `options` its seed, screen size and
    // start (the command line cannot have given them: they clash with --replay). False
    // with one line in `error` for a file that cannot be read or is not a sound recording
    // (the app exits 1).
    bool LoadReplay(AppOptions& options, std::string& error);

    // --monkey and --record: makes the monkey, and opens the recording with the run's
    // seed (one is drawn now when none was given, so that the file can name it), screen,
    // start and clock (the wall clock for a window's run, unless it replays a recording on
    // the fixed clock or takes a screenshot). False with one line in `error` when the file
    // cannot be made.
    bool OpenRecording(AppOptions& options, std::string& error);

    // --autoplay: the bot plays the run (it is the caller's, and outlives the run).
    void SetBot(autoplay::PointerSource* bot) { bot_ = bot; }

    // The run's hooks: the source (the replay, the monkey or the bot) and the recorder's
    // wrapper.
    autoplay::PointerHooks Hooks();
    // The run's frame timer: the recorder (around the replay's), the replay's, or none.
    autoplay::FrameTimer* Timer();
    bool Replaying() const { return replayer_ != nullptr; }
    // Frames a headless replay runs: --frames, else the recording's.
    std::optional<std::uint64_t> ReplayFrames() const;

    // Ends the recording, if any, and returns the run's exit code: `exitCode`, or 1 with a
    // line on standard error when the recording could not be written whole.
    int Finish(int exitCode);

private:
    std::unique_ptr<autoplay::Replayer> replayer_;
    std::unique_ptr<autoplay::Monkey> monkey_;
    std::unique_ptr<autoplay::Recorder> recorder_;
    autoplay::PointerSource* bot_ = nullptr;
    std::string recordName_;
};

}  // namespace app
