/*
 * Keeps a recording on disk in step with the run. Open puts the header in place, Pointer and
 * Resize only gather text in pending_, FrameStepped passes that text to WriteAll, and Finish
 * appends the end line, syncs and closes. Open has to succeed first, because the frame calls
 * return early without an open file. A failure stays in failure_ and makes the later calls skip
 * their writes.
 */
#include "autoplay/RecordingWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace autoplay {
namespace {

constexpr std::size_t kPendingReserved = 4096;

}  // namespace

bool RecordingWriter::Open(const std::filesystem::path& path, const Recording& header,
                           std::string& error) {
    path_ = path;
    // Only a regular file already at `path` is replaced: a FIFO, a device or a directory
    // is refused before anything is written.
    if (const engine::OpenedFile existing = engine::OpenRegularFile(path, O_WRONLY);
        !existing.file && !existing.missing) {
        error = existing.problem;
        return false;
    }
    // The header goes to a hidden file beside `path` that is then renamed onto it, so a
    // run killed at any moment leaves no recording or one whose header is whole, never
    // an empty file.
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // The temporary file shares the folder because rename cannot cross file systems, and the
    // process id keeps two running programs off the same name. For "out/run.rec" and process 42 it
    // is "out/.run.rec.42.tmp".
    const std::filesystem::path temp =
        folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    engine::OpenedFile opened = engine::OpenRegularFile(temp, O_WRONLY | O_CREAT | O_TRUNC);
    if (!opened.file) {
        error = "cannot create " + engine::QuotedPath(path) +
                (opened.problem.empty() ? "" : ": " + opened.problem);
        return false;
    }
    file_ = std::move(opened.file);
    // The file is written with plain blocking writes.
    const int flags = ::fcntl(file_.Get(), F_GETFL);
    // A failed F_GETFL gives -1, which has every bit set, so it must not be passed on as a set of
    // flags.
    if (flags >= 0) ::fcntl(file_.Get(), F_SETFL, flags & ~O_NONBLOCK);
    wallClock_ = header.wallClock;
    pending_.reserve(kPendingReserved);
    const bool written = WriteAll(RecordingHeader(header));
    // file_ stays open across the rename and refers to the same file, so the lines of later frames
    // end up under `path`.
    if (written && ::rename(temp.c_str(), path.c_str()) != 0) {
        failure_ =
            "cannot create " + engine::QuotedPath(path) + " (" + engine::ErrnoText(errno) + ")";
    }
    if (Failed()) {
        error = failure_;
        // The caller has this reason in `error` already, so TakeNewFailure must not hand it out a
        // second time.
        failureTaken_ = true;
        file_.Close();
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

void RecordingWriter::Pointer(std::uint64_t frame, const engine::PointerInput& input) {
    if (!file_ || Failed()) return;
    pending_ += PointerLine(frame, input);
}

void RecordingWriter::Resize(std::uint64_t frame, int width, int height) {
    if (!file_ || Failed()) return;
    pending_ += ResizeLine(frame, width, height);
}

void RecordingWriter::FrameStepped(std::uint64_t frame, float seconds) {
    if (!file_ || Failed()) return;
    // On the wall clock every stepped frame gets a line, even one without input. On the fixed
    // clock a frame without input writes nothing.
    if (wallClock_) pending_ += StepLine(frame, seconds);
    if (pending_.empty()) return;
    WriteAll(pending_);
    pending_.clear();
}

bool RecordingWriter::Finish(std::uint64_t frames) {
    if (!file_) return !Failed();
    pending_.clear();
    // The sync comes after the end line so that it covers it. After an earlier failure neither is
    // tried, so no end line follows a broken part.
    if (!Failed() && WriteAll(EndLine(frames)) && ::fsync(file_.Get()) != 0) {
        failure_ = "writing '" + path_.string() + "': " + std::strerror(errno);
    }
    // The file is closed whatever happened before. Closing can itself report an error, which is
    // kept only if there is no earlier one to overwrite.
    if (const int closeError = file_.Close(); closeError != 0 && !Failed()) {
        failure_ = "writing '" + path_.string() + "': " + std::strerror(closeError);
    }
    return !Failed();
}

std::string RecordingWriter::TakeNewFailure() {
    if (!Failed() || failureTaken_) return {};
    failureTaken_ = true;
    return failure_;
}

bool RecordingWriter::WriteAll(const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(file_.Get(), data, left);
        // An interrupted call wrote nothing, so the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        // Zero counts as a failure too: `left` would not shrink and the loop would never end.
        if (written <= 0) {
            failure_ = "writing '" + path_.string() +
                       "': " + (written < 0 ? std::strerror(errno) : "nothing was written");
            return false;
        }
        // A write may take only part of the text: if 60 of 100 bytes went out, the next round
        // starts at byte 60 with 40 left.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace autoplay
