#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/PointerInput.h"

namespace autoplay {

// A run of the game as its input: the seed, the screen, where play opened, and every
// pointer report and screen size the engine got, each with the frame whose pointer phase
// took it; for a run on the wall clock also every frame's length. The same game replays
// from it frame for frame (the same draws, the same physics, the same saves), as long as
// it runs on the same catalogue and tuning.
//
// On disk it is a small text file, one item a line (LF), numbers in decimal, lengths and
// positions as the shortest decimal that reads back as the same float:
//
//   seafinds-recording 1            the format's version
//   seed 1234                       the run's seed (0 to 2^64 - 1)
//   size 720 1280                   the screen at the start, pixels (0 to 8192 each)
//   start 2 0                       optional: --start-stage and --start-find (or "-")
//   clock fixed                     "fixed": every frame 1/60 s; "wall": lengths below
//   12 down 360.5 640.5 0 -1        frame, down/move/up, x, y (pixels), button, pointer id
//   12 size 0 0                     frame, a new screen size
//   12 step 0.016718                wall clock only: frame 12's length in seconds
//   end 3600                        the frames the run stepped; the last line
//
// Frame numbers start at 1 and never go back. On the wall clock every frame has its step
// line, in order, after the reports it took. A file without its end line is a run that was
// cut short (killed, crashed): it is read up to its last whole frame and marked unfinished.
struct Recording {
    static constexpr int kVersion = 1;
    static constexpr int kMaximumSize = 8192;  // pixels, for the screen's width and height
    // Pointer positions may lie outside the screen (a press beside the window), within this.
    static constexpr float kPositionLimit = 1.0e6f;  // pixels either way
    static constexpr float kMaximumStepSeconds = 60.0f;

    struct Event {
        enum class Kind { Pointer, Resize };
        std::uint64_t frame = 1;  // the frame (from 1) that takes it
        Kind kind = Kind::Pointer;
        engine::PointerInput pointer;  // Kind::Pointer
        int width = 0;                 // Kind::Resize, pixels
        int height = 0;
    };

    std::uint64_t seed = 0;
    int width = 0;  // pixels, the screen when the run began
    int height = 0;
    std::optional<int> startStage;   // the stage play opened at, when not the start
    std::optional<int> startFind;    // the find it opened with, when one was named
    bool wallClock = false;          // frames of their own lengths (stepSeconds), not 1/60 s
    std::vector<Event> events;       // in the order the engine got them
    std::vector<float> stepSeconds;  // wall clock: frame i + 1's length, one per frame stepped
    std::uint64_t frames = 0;        // frames the run stepped (unfinished: as far as it got)
    bool finished = false;           // ended by its end line

    // The length of frame `frame` (from 1): its step line on the wall clock, else 1/60 s.
    float FrameSeconds(std::uint64_t frame) const;
};

// The header of a recording: everything before the first frame.
std::string RecordingHeader(const Recording& recording);
// One line (with its LF) per item.
std::string PointerLine(std::uint64_t frame, const engine::PointerInput& input);
std::string ResizeLine(std::uint64_t frame, int width, int height);
std::string StepLine(std::uint64_t frame, float seconds);
std::string EndLine(std::uint64_t frames);
// The whole file of a recording (a finished one gets its end line).
std::string FormatRecording(const Recording& recording);

// Reads a recording strictly: anything else than the lines above (another version, an
// unknown word, a missing or extra field, a number that is not one or is out of range, a
// frame that goes back, a step out of order, a header line missing, a line cut off before
// its LF, anything after the end line) is refused with one message naming `name`, the line
// and what is wrong: "run.rec: line 7: frame 3 comes after frame 5; frames never go back".
// The text is never used as a path or a command.
std::optional<Recording> ParseRecording(std::string_view text, std::string_view name,
                                        std::string& error);

// The largest recording file read, in bytes.
inline constexpr std::size_t kMaximumRecordingBytes = std::size_t{256} << 20;

// Reads and parses the file at `path` (a regular file only; a FIFO or a device is never
// opened); the error names the file.
std::optional<Recording> ReadRecording(const std::filesystem::path& path, std::string& error);

}  // namespace autoplay
