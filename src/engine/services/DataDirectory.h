#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where the game keeps its files (settings.json, options.json, analytics.jsonl), the
// checks every file in it goes through, and the one way its small files are read and
// written. Nothing here creates a file or a directory unless its name says so, and
// nothing throws.

// The default data directory, or why there is none.
struct DataDirectoryChoice {
    std::filesystem::path path;  // empty when there is none
    std::string problem;         // why there is none; empty when `path` is set
};

// Picks the default data directory from the given values (null: unset):
// `xdgDataHome`/<appName> when it is absolute (a relative or empty one is ignored, as the
// XDG base directory rules say), else `home`/.local/share/<appName> when `home` is
// non-empty, else `passwordHome`/.local/share/<appName> (the home directory the password
// database gives) when that is non-empty. Else none: never a folder in the current
// directory.
DataDirectoryChoice ChooseDataDirectory(std::string_view appName, const char* xdgDataHome,
                                        const char* home, const char* passwordHome);

// ChooseDataDirectory with $XDG_DATA_HOME, $HOME and the password database's home
// directory for the real user id (looked up only when HOME is unset or empty).
DataDirectoryChoice DefaultDataDirectory(std::string_view appName);

// The user's home directory: $HOME when set and non-empty, else the password database's
// entry for the real user id. None, with the reason in `problem`, when neither gives one.
std::optional<std::filesystem::path> HomeDirectory(std::string& problem);

// "~" and a leading "~/" stand for `home`; any other path comes back unchanged, as does
// "~name/..." (other users' homes are not looked up). None when the path needs the home
// directory and `home` is empty.
std::optional<std::filesystem::path> ExpandHome(const std::filesystem::path& path,
                                                const std::filesystem::path& home);

// Why `directory` cannot hold the game's files, or empty when it can: it is a directory
// (or a link to one) that can be written and searched, or it does not exist yet and can be
// made (its nearest existing ancestor is such a directory, and no name on the way is too
// long for the file system). Creates nothing. The reason names the path, e.g.
// "'/home/p/notes.txt' is a file, not a directory".
std::string DataDirectoryProblem(const std::filesystem::path& directory);

// Makes `directory` and its missing parents. Empty when it exists afterwards as a
// directory, else the reason, naming the path.
std::string CreateDataDirectory(const std::filesystem::path& directory);

// "a file", "a directory", "a FIFO", "a device", "a socket" or "a link to nothing": what
// the file at `path` is, following links; empty when there is nothing there at all.
std::string FileKind(const std::filesystem::path& path);

// An open file descriptor, closed when the object goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now; 0, or the errno of a failed close (the handle is closed either way).
    int Close();

private:
    int fd_ = -1;
};

// The outcome of OpenRegularFile.
struct OpenedFile {
    FileHandle file;       // open when the file could be used
    bool missing = false;  // there is no file (and O_CREAT was not asked for)
    std::string problem;   // why it cannot be used, naming the path; empty when open or missing
};

// Opens `path` (open(2) `flags`, with O_CLOEXEC, O_NOCTTY and O_NONBLOCK added; `mode`
// for O_CREAT) only if it is a regular file or a link to one, or does not exist and
// O_CREAT is asked for. A FIFO, a device, a directory or a link to one is never opened
// for reading or writing (so a FIFO cannot hang the game), and a file swapped for one
// between the check and the open is closed again unread.
OpenedFile OpenRegularFile(const std::filesystem::path& path, int flags, int mode = 0644);

// What ReadSmallFile found.
struct SmallFile {
    enum class Outcome {
        Read,        // `text` holds the whole file
        Missing,     // there is no file
        Unusable,    // not a regular file, or it cannot be opened: `problem` says why
        Unreadable,  // opened, but reading failed: `problem` is the reason ("Input/output error")
        TooBig,      // more than the limit; `bytes` is its size (its bytes are never looked at)
    };
    Outcome outcome = Outcome::Missing;
    std::string text;
    long long bytes = 0;
    std::string problem;
};

// Reads `path` whole through OpenRegularFile when it holds at most `limitBytes` bytes. A
// file that grows past the limit while it is read still counts as too big.
SmallFile ReadSmallFile(const std::filesystem::path& path, std::size_t limitBytes);

// The current UTC time as YYYYMMDDTHHMMSSZ. It names files for the player to find; it
// never feeds the game.
std::string UtcStamp();

// A free name beside `path` for a copy of it set aside: <path>.corrupt-<UTC stamp>, with
// "-2", "-3"... added while that is taken; empty when no name is free.
std::filesystem::path AsideName(const std::filesystem::path& path);

// Writes `text` to a fresh file at `path` and forces it to the disk; on failure returns
// false with the step and reason in `failure` ("writing '<path>': No space left on
// device") and leaves no file behind. ExistingFile::Keep fails rather than touch a file
// already at `path`; ExistingFile::Replace removes whatever is there first (a leftover of
// an interrupted save may be read-only, or not even a file). Links are not followed.
enum class ExistingFile { Replace, Keep };
bool WriteFileDurably(const std::filesystem::path& path, const std::string& text,
                      ExistingFile existing, std::string& failure);

// Replaces `path` with `text` atomically: writes <path>.tmp durably, renames it over
// `path` and syncs the directory, so the file is always either the old or the new
// version, never half of one. False with the reason in `failure` (the temporary file is
// removed then). The directory must exist.
bool ReplaceFileAtomically(const std::filesystem::path& path, const std::string& text,
                           std::string& failure);

// Makes a rename inside `directory` durable. Best effort: some file systems refuse to
// sync a directory, and the rename itself has already happened.
void SyncDirectory(const std::filesystem::path& directory);

// A path as the game's messages show it: in single quotes ("'/home/ann/.seafinds'").
std::string QuotedPath(const std::filesystem::path& path);

// The system's words for an errno value ("No space left on device").
std::string ErrnoText(int error);

}  // namespace engine
