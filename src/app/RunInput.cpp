/*
 * Sets up what feeds a run its input and what records it, and hands both out as plain pointers to
 * objects this class owns, save the bot, so it must outlive their use. LoadReplay writes the
 * recording's settings into the options, and OpenRecording copies them into a new recording's
 * header, so they must run in that order. Hooks and Timer pass on what those two made and belong
 * after them. Finish comes last and lets a failed recording change the exit code.
 */
#include "app/RunInput.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/Services.h"

namespace app {

bool RunInput::LoadReplay(AppOptions& options, std::string& error) {
    if (!options.Replays()) return true;
    std::string problem;
    std::optional<autoplay::Recording> recording =
        autoplay::ReadRecording(options.replayPath, problem);
    if (!recording) {
        error = "--replay: " + problem;
        return false;
    }
    if (recording->width < AppOptions::kMinimumSize ||
        recording->height < AppOptions::kMinimumSize) {
        error = "--replay: " + options.replayPath.string() + ": line 3: the screen " +
                std::to_string(recording->width) + " x " + std::to_string(recording->height) +
                " is smaller than a run can start with (" +
                std::to_string(AppOptions::kMinimumSize) + " pixels each way)";
        return false;
    }
    if (recording->startFind && !recording->startStage) {
        error = "--replay: " + options.replayPath.string() + ": a start find without a stage";
        return false;
    }
    if (!recording->finished) {
        std::fprintf(stderr,
                     "seafinds: --replay: %s has no end line: its run was cut short; it is played "
                     "to its last frame, %llu (--frames plays on further)\n",
                     options.replayPath.string().c_str(),
                     static_cast<unsigned long long>(recording->frames));
    }
    // The options change only from here on, so a refused recording leaves them as they were.
    options.seed = recording->seed;
    options.width = recording->width;
    options.height = recording->height;
    // A window's run records the size its game had from the first frame: a replay's window
    // opens at that size, when a window can have it, so that it shows what was played.
    const auto& events = recording->events;
    if (!events.empty() && events.front().frame == 1 &&
        events.front().kind == autoplay::Recording::Event::Kind::Resize &&
        events.front().width >= AppOptions::kMinimumSize &&
        events.front().height >= AppOptions::kMinimumSize) {
        options.width = events.front().width;
        options.height = events.front().height;
    }
    options.sizeGiven = true;
    options.startStage = recording->startStage;
    options.startFind = recording->startFind;
    // --frames outranks the recording's own count, and a screenshot can only raise the result: 500
    // recorded frames with a screenshot at 600 give 600, with one at 100 still 500.
    std::uint64_t frames =
        options.frames ? static_cast<std::uint64_t>(*options.frames) : recording->frames;
    // A screenshot past the recording's end is of the game played on without input.
    if (options.TakesScreenshot()) {
        frames = std::max(frames, static_cast<std::uint64_t>(options.screenshotFrame));
    }
    // The recording is moved away here, and `events` refers into it, so everything needed from
    // either must be read before this line.
    replayer_ = std::make_unique<autoplay::Replayer>(std::move(*recording), frames);
    return true;
}

bool RunInput::OpenRecording(AppOptions& options, std::string& error) {
    if (options.monkeySeed) {
        autoplay::Monkey::Options monkey;
        monkey.seed = *options.monkeySeed;
        monkey.resizes = options.headless;
        monkey_ = std::make_unique<autoplay::Monkey>(monkey);
    }
    if (!options.Records()) return true;
    // A drawn seed goes back into the options, so that they and the header name the same one.
    if (!options.seed) options.seed = SeedFor(options);
    autoplay::Recording header;
    header.seed = *options.seed;
    header.width = options.width;
    header.height = options.height;
    header.startStage = options.startStage;
    header.startFind = options.startFind;
    // A replay that is recorded again keeps the clock of the recording it plays, headless or not.
    header.wallClock =
        replayer_ ? replayer_->Played().wallClock : !options.headless && !options.TakesScreenshot();
    recorder_ = std::make_unique<autoplay::Recorder>();
    recordName_ = options.recordPath.string();
    if (std::string problem; !recorder_->Open(options.recordPath, header, problem)) {
        error = "--record: " + problem;
        // Without the reset, Hooks, Timer and Finish would go on using a recorder that has no
        // file.
        recorder_.reset();
        return false;
    }
    recorder_->SetInner(replayer_.get());
    return true;
}

autoplay::PointerHooks RunInput::Hooks() {
    autoplay::PointerHooks hooks;
    // Each later line replaces the source set before it: the bot wins over the monkey, and the
    // monkey over the replay. The recorder's wrapper is set apart from these and goes with
    // whichever source is chosen.
    if (replayer_) hooks.source = replayer_.get();
    if (monkey_) hooks.source = monkey_.get();
    if (bot_ != nullptr) hooks.source = bot_;
    if (recorder_) hooks.wrap = recorder_->Wrapper();
    return hooks;
}

autoplay::FrameTimer* RunInput::Timer() {
    // The recorder must come first: it was given the replayer in OpenRecording, and returning the
    // replayer here would leave the recorder out of the frames' timing.
    if (recorder_) return recorder_.get();
    return replayer_.get();
}

std::optional<std::uint64_t> RunInput::ReplayFrames() const {
    if (!replayer_) return std::nullopt;
    return replayer_->Frames();
}

int RunInput::Finish(int exitCode) {
    if (!recorder_) return exitCode;
    if (recorder_->Finish()) return exitCode;
    std::fprintf(stderr, "seafinds: --record: %s; the recording stops where the writing failed\n",
                 recorder_->Failure().c_str());
    // A failure of the run itself outranks a failed recording: 0 becomes kExitCannotStart, but a 3
    // for faults stays 3.
    return exitCode == kExitOk ? kExitCannotStart : exitCode;
}

}  // namespace app
