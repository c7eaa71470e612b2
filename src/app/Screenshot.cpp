/*
 * Encodes pixels as a PNG in memory, writes it to a temporary file beside the target and renames
 * that into place, so the target goes from its old content to the whole picture in one step.
 * ScreenshotPathProblem tests a path ahead of time. PngFile then works in two calls: Write makes
 * and flushes the temporary, Commit renames it. In between, temp_ names the file this object still
 * has to remove, and it is empty when there is none. The picture's write, fsync and close go
 * through FileCalls, so a caller can supply its own.
 */
#include "app/Screenshot.h"

#include <fcntl.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <system_error>

#include "engine/services/DataDirectory.h"

namespace app {
namespace {

// The temporary name adds a dot in front and ".<pid>-<n>.tmp" behind.
constexpr std::size_t kTempNameExtra = 1 + 1 + 10 + 1 + 3 + 4;

// A bare name such as shot.png has an empty parent, and opening or testing an empty path fails, so
// "." stands in for it.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// The callback stb_image_write hands its output to: `context` is the vector Write passes in, and
// each chunk goes behind the last.
void AppendBytes(void* context, void* data, int size) {
    auto& bytes = *static_cast<std::vector<std::uint8_t>*>(context);
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size);
}

// Makes sure a rename inside `folder` reaches the disk. Best effort: the rename itself
// has happened.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string ScreenshotPathProblem(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    if (name.empty() || name == "." || name == "..") {
        return engine::QuotedPath(path) + " names a folder, not a file";
    }
    // The temporary name is the longer one, so it sets the limit. The extra parts add up to 20:
    // with a NAME_MAX of 255, a name may have 235 bytes.
    if (name.native().size() + kTempNameExtra > NAME_MAX) {
        return "the name " + engine::QuotedPath(name) + " is too long (" +
               std::to_string(name.native().size()) + " characters; at most " +
               std::to_string(NAME_MAX - kTempNameExtra) + ")";
    }
    // Here equality is too long as well, since PATH_MAX counts the closing null byte and NAME_MAX
    // does not.
    if (path.native().size() + kTempNameExtra >= PATH_MAX) {
        return "the path is too long (" + std::to_string(path.native().size()) + " characters)";
    }
    const std::filesystem::path folder = FolderOf(path);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        // Copied at once, because the calls that build the message may change errno.
        const int error = errno;
        return "cannot write " + engine::QuotedPath(path) + ": the folder " +
               engine::QuotedPath(folder) + " " +
               (error == ENOENT || error == ENOTDIR
                    ? std::string("does not exist")
                    : "cannot be reached (" + engine::ErrnoText(error) + ")");
    }
    if (!S_ISDIR(info.st_mode)) {
        return "cannot write " + engine::QuotedPath(path) + ": " + engine::QuotedPath(folder) +
               " is not a folder";
    }
    // Making or renaming a file in a folder takes both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const int error = errno;
        return "cannot write " + engine::QuotedPath(path) + ": cannot write in the folder " +
               engine::QuotedPath(folder) + " (" + engine::ErrnoText(error) + ")";
    }
    // An existing regular file is accepted, and Commit's rename replaces it. A pipe or device
    // would be replaced too, not written into, so it is refused here.
    if (const std::string kind = engine::FileKind(path); !kind.empty() && kind != "a file") {
        return "cannot write " + engine::QuotedPath(path) + ": it is " + kind +
               ", not a regular file";
    }
    return {};
}

FileCalls FileCalls::System() {
    return {::write, ::fsync, ::close};
}

PngFile::PngFile(FileCalls calls) : calls_(std::move(calls)) {}

PngFile::~PngFile() {
    Discard();
}

// Clearing the name makes a second call do nothing, so the destructor can follow any failure that
// has already cleaned up.
void PngFile::Discard() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool PngFile::Write(const std::filesystem::path& path, int widthPixels, int heightPixels,
                    const std::vector<std::uint8_t>& rgba, std::string& error) {
    // A temporary from an earlier Write that was not committed goes first; otherwise its name
    // would be lost and the file left behind.
    Discard();
    path_ = path;
    const std::string name = engine::QuotedPath(path);
    if (widthPixels <= 0 || heightPixels <= 0) {
        error = "cannot write " + name + ": the image is " + std::to_string(widthPixels) + " x " +
                std::to_string(heightPixels) + " pixels";
        return false;
    }
    // Widened before multiplying: 30000 x 30000 x 4 is 3,600,000,000, more than a 32-bit int
    // holds.
    const std::size_t expected =
        static_cast<std::size_t>(widthPixels) * static_cast<std::size_t>(heightPixels) * 4u;
    if (rgba.size() != expected) {
        error = "cannot write " + name + ": " + std::to_string(rgba.size()) +
                " bytes of pixels for a " + std::to_string(widthPixels) + " x " +
                std::to_string(heightPixels) + " image, which needs " + std::to_string(expected);
        return false;
    }
    std::vector<std::uint8_t> png;
    // The last argument is the length of a row in bytes: four for each pixel, with no padding
    // between rows.
    if (stbi_write_png_to_func(AppendBytes, &png, widthPixels, heightPixels, 4, rgba.data(),
                               widthPixels * 4) == 0) {
        error = "cannot write " + name + ": the picture could not be encoded";
        return false;
    }

    // A leftover of a run killed half way may hold a name; the next one is tried.
    const std::filesystem::path folder = FolderOf(path);
    // The process id keeps two running programs apart. For shot.png and process 4242 the names
    // tried are .shot.png.4242.tmp, then .shot.png.4242-2.tmp, and so on.
    const std::string stem = "." + path.filename().string() + "." + std::to_string(::getpid());
    int fd = -1;
    std::filesystem::path temp;
    for (int attempt = 1; attempt <= 100 && fd < 0; ++attempt) {
        temp = folder / (stem + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".tmp");
        // O_EXCL refuses a name that exists, so another run's file is not overwritten. Just that
        // refusal is worth another name; other errors end the search. The limit of 100 fits the
        // three digits counted in kTempNameExtra.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int cause = errno;
        error = "cannot write " + name + " (" + engine::ErrnoText(cause) + ")";
        return false;
    }
    // Set only once the file is ours, so Discard cannot remove one that another run made. From
    // here on every failure must go through Discard.
    temp_ = temp;

    const std::uint8_t* data = png.data();
    std::size_t left = png.size();
    while (left > 0) {
        // A write may take fewer bytes than asked: if 65536 of 70000 are taken, the next turn
        // offers the remaining 4464.
        const ssize_t n = calls_.write(fd, data, left);
        const int cause = errno;
        // A signal came before any byte was written, so the same bytes are offered again.
        if (n < 0 && cause == EINTR) continue;
        // Zero counts as a failure too, or the loop could go round forever without getting on.
        if (n <= 0) {
            error = "cannot write " + name + " (" +
                    (n < 0 ? engine::ErrnoText(cause) : "nothing written") + ", " +
                    std::to_string(png.size() - left) + " of " + std::to_string(png.size()) +
                    " bytes written)";
            calls_.close(fd);
            Discard();
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must reach the disk before Commit's rename does; otherwise a power cut could leave
    // the final name on an incomplete picture.
    if (calls_.fsync(fd) != 0) {
        const int cause = errno;
        error =
            "cannot write " + name + " (flushing it to the disk: " + engine::ErrnoText(cause) + ")";
        calls_.close(fd);
        Discard();
        return false;
    }
    // Linux closes the file even when a signal interrupts close().
    if (calls_.close(fd) != 0 && errno != EINTR) {
        const int cause = errno;
        error = "cannot write " + name + " (closing it: " + engine::ErrnoText(cause) + ")";
        Discard();
        return false;
    }
    return true;
}

bool PngFile::Commit(std::string& error) {
    // Empty when Write was not called or failed, and also after a Commit, so one Write can be
    // committed once.
    if (temp_.empty()) {
        error = "cannot write " + engine::QuotedPath(path_) + ": nothing was written";
        return false;
    }
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        const int cause = errno;
        error = "cannot write " + engine::QuotedPath(path_) + " (" + engine::ErrnoText(cause) + ")";
        Discard();
        return false;
    }
    // The temporary name is gone after the rename, so the destructor must have nothing left to
    // unlink.
    temp_.clear();
    SyncFolder(FolderOf(path_));
    return true;
}

bool WritePng(const std::filesystem::path& path, int widthPixels, int heightPixels,
              const std::vector<std::uint8_t>& rgba, std::string& error, FileCalls calls) {
    PngFile file(std::move(calls));
    // Commit is skipped when Write fails, which also keeps Write's message from being replaced by
    // "nothing was written".
    return file.Write(path, widthPixels, heightPixels, rgba, error) && file.Commit(error);
}

}  // namespace app
