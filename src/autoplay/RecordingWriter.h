#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "autoplay/Recording.h"
#include "engine/input/PointerInput.h"
#include "engine/services/DataDirectory.h"

namespace autoplay {

// Writes a recording as the run goes (see Recording.h for the format). The lines of a frame
// are held until the frame has been stepped, then written to the file in one go, so a run
// that is killed or crashes leaves a file that reads back whole up to its last stepped
// frame (an unfinished recording); Finish adds the end line and forces the file to disk.
//
// A write that fails (a full disk, a file system gone read-only) is kept as the failure:
// nothing more is written, the run goes on, and Finish says it failed.
class RecordingWriter {
public:
    RecordingWriter() = default;
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Creates the file at `path` (replacing a file that is there; never a FIFO, a device
    // or a directory) holding `header`'s header lines: they are written to a hidden file
    // beside it first, which is then renamed onto `path`. False with the reason in `error`.
    bool Open(const std::filesystem::path& path, const Recording& header, std::string& error);
    bool IsOpen() const { return static_cast<bool>(file_); }
    bool WallClock() const { return wallClock_; }

    // What frame `frame` (from 1) takes before its pointer phase.
    void Pointer(std::uint64_t frame, const engine::PointerInput& input);
    void Resize(std::uint64_t frame, int width, int height);
    // Frame `frame` has been stepped, `seconds` long: its lines go to the file.
    void FrameStepped(std::uint64_t frame, float seconds);

    // Ends the recording after `frames` frames: the end line, then the file forced to the
    // disk and closed. Lines of a frame never stepped are left out. False when any write
    // failed (Failure says why); the file then ends where the writing stopped.
    bool Finish(std::uint64_t frames);

    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }  // "writing 'run.rec': ..."
    // The failure once, the first time it is asked for after it happened (for the app to
    // say it at once); empty otherwise.
    std::string TakeNewFailure();

private:
    bool WriteAll(const std::string& text);

    std::filesystem::path path_;
    engine::FileHandle file_;
    bool wallClock_ = false;
    std::string pending_;  // the lines of the frame to come
    std::string failure_;
    bool failureTaken_ = false;
};

}  // namespace autoplay
