#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace app {

// Why a screenshot cannot be written to `path`, or empty when it can, checked before
// anything is drawn: the folder it goes in exists and can be written, there is room in
// the name for the temporary file beside it, and `path` is not a directory, a device or
// anything else but a regular file (which is replaced). Creates nothing.
std::string ScreenshotPathProblem(const std::filesystem::path& path);

// The system calls a screenshot's bytes go through; tests swap them to make the disk fill
// up or a write come up short.
struct FileCalls {
    std::function<ssize_t(int fd, const void* data, std::size_t bytes)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    static FileCalls System();  // ::write, ::fsync and ::close
};

// A PNG file written under a temporary name beside its own (".<name>.<pid>.tmp") and
// moved to its name only by Commit, so nobody ever sees part of a picture under the
// picture's name. A written file that is never committed is removed when the object goes.
class PngFile {
public:
    explicit PngFile(FileCalls calls = FileCalls::System());
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;
    ~PngFile();

    // Encodes 8-bit RGBA pixels, rows from the top down, into the temporary file beside
    // `path`, checking every write, the flush to the disk and the close. False with a
    // one-line reason naming `path` when the pixels do not match the size or the file
    // cannot be written whole (a full disk, a short write); nothing is left behind then.
    bool Write(const std::filesystem::path& path, int widthPixels, int heightPixels,
               const std::vector<std::uint8_t>& rgba, std::string& error);
    // Renames the written file to its name. False with the reason.
    bool Commit(std::string& error);

private:
    void Discard();

    FileCalls calls_;
    std::filesystem::path path_;
    std::filesystem::path temp_;  // empty when there is nothing to commit or remove
};

// Write and Commit in one.
bool WritePng(const std::filesystem::path& path, int widthPixels, int heightPixels,
              const std::vector<std::uint8_t>& rgba, std::string& error,
              FileCalls calls = FileCalls::System());

}  // namespace app
