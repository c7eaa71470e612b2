/*
 * Finds, checks and creates the directory for the game's files, and reads and replaces small
 * files. Choosing and checking only query the system; CreateDataDirectory makes directories and
 * asks DataDirectoryProblem for an explanation only once that has failed. ReadSmallFile gets its
 * descriptor from OpenRegularFile, which accepts nothing but regular files, and adds a size limit.
 * A save runs from ReplaceFileAtomically through WriteFileDurably to a rename and SyncDirectory,
 * and that order is what keeps either the old or the new content in place. Failures come back as
 * text or result fields for the caller to report.
 */
#include "engine/services/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// Room kept below PATH_MAX for the longest name the game makes in its data directory
// ("/settings.json.corrupt-YYYYMMDDTHHMMSSZ-1000").
constexpr std::size_t kLongestFileName = 64;

constexpr const char* kTempSuffix = ".tmp";
constexpr const char* kCorruptSuffix = ".corrupt-";

// The modes passed in come from stat or fstat, which follow links, so a symbolic link needs no
// case of its own.
const char* KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return "a file";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file or directory";
}

// The parent to look at next while walking up from a path that does not exist; empty at
// the top. A relative path's last parent is the current directory.
std::filesystem::path Up(const std::filesystem::path& path) {
    std::filesystem::path parent = path.parent_path();
    // The root is its own parent; without this test a walk that reaches "/" would never end.
    if (parent == path) return {};
    // "saves/a" goes to "saves", then to ".", then to the empty path that ends the walk.
    if (parent.empty()) return path == "." || path.is_absolute() ? std::filesystem::path() : ".";
    return parent;
}

// Checks the whole path first, then each name in it. With a PATH_MAX of 4096 a directory of 4031
// characters passes (4031 + 64 = 4095) and one of 4032 is refused, which matches the maximum
// quoted in the message. Only the first 40 characters are shown, to keep the message readable.
std::string NameLengthProblem(const std::filesystem::path& directory) {
    const std::size_t length = directory.native().size();
    if (length + kLongestFileName >= PATH_MAX) {
        return "the path " + QuotedPath(directory.native().substr(0, 40) + "...") +
               " is too long (" + std::to_string(length) + " characters; at most " +
               std::to_string(PATH_MAX - kLongestFileName - 1) + ")";
    }
    for (const std::filesystem::path& part : directory) {
        if (part.native().size() > NAME_MAX) {
            return "the name " + QuotedPath(part.native().substr(0, 40) + "...") +
                   " is too long (" + std::to_string(part.native().size()) +
                   " characters; at most " + std::to_string(NAME_MAX) + ")";
        }
    }
    return {};
}

// Looks at the name itself without following links, so a link to nothing counts as existing. A
// lookup that fails for some other reason than a missing name also counts as existing, which makes
// AsideName treat a doubtful name as taken.
bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

// The open file from its start, at most `limit` + 1 bytes (one more than is allowed, so a
// file that grew past the limit since it was measured still shows as too big); false with
// the reason in `failure` when reading fails.
bool ReadUpTo(int fd, std::size_t limit, std::string& text, std::string& failure) {
    char buffer[4096];
    while (text.size() <= limit) {
        // Asks for no more than is still allowed plus one byte: with a limit of 10 and 4 bytes
        // already read, want is 7, and the loop ends once the text holds 11. The text must be
        // empty on entry, as its size is the running count.
        const std::size_t want = std::min(sizeof buffer, limit + 1 - text.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = ErrnoText(errno);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

// Works from its arguments alone and never checks that the result exists. The first usable base
// wins: with appName "game", xdgDataHome "data" and home "/home/p", the relative "data" is skipped
// and the path is /home/p/.local/share/game.
DataDirectoryChoice ChooseDataDirectory(std::string_view appName, const char* xdgDataHome,
                                        const char* home, const char* passwordHome) {
    const std::filesystem::path app{std::string(appName)};
    if (xdgDataHome != nullptr) {
        const std::filesystem::path xdg = xdgDataHome;
        if (xdg.is_absolute()) return {xdg / app, {}};
    }
    for (const char* base : {home, passwordHome}) {
        if (base != nullptr && base[0] != '\0') {
            return {std::filesystem::path(base) / ".local" / "share" / app, {}};
        }
    }
    return {{}, "no home directory (HOME is not set and the password database gives none)"};
}

std::optional<std::filesystem::path> HomeDirectory(std::string& problem) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::filesystem::path(home);

    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no size, so a fixed buffer size is used instead.
    if (size <= 0) size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns its error number directly, and returns 0 with found left null when the
    // user has no entry, so both must be tested. The strings in entry point into buffer; the path
    // returned below copies pw_dir before the buffer goes.
    const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == 0 && found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        return std::filesystem::path(found->pw_dir);
    }
    problem =
        "no home directory (HOME is not set and the password database gives none for "
        "user id " +
        std::to_string(::getuid()) + ")";
    return std::nullopt;
}

DataDirectoryChoice DefaultDataDirectory(std::string_view appName) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return ChooseDataDirectory(appName, xdg, home, nullptr);
    std::string problem;
    const auto fromPasswords = HomeDirectory(problem);
    DataDirectoryChoice choice = ChooseDataDirectory(
        appName, xdg, nullptr, fromPasswords ? fromPasswords->c_str() : nullptr);
    // Swaps the general message for the one from HomeDirectory, which names the user id. When
    // XDG_DATA_HOME already gave a path, a failed home lookup does not matter and its reason is
    // dropped.
    if (choice.path.empty()) choice.problem = problem;
    return choice;
}

std::optional<std::filesystem::path> ExpandHome(const std::filesystem::path& path,
                                                const std::filesystem::path& home) {
    const std::string& text = path.native();
    if (text != "~" && !text.starts_with("~/")) return path;
    if (home.empty()) return std::nullopt;
    // "~/" is handled here because joining home with the empty rest would leave a trailing
    // separator on the result.
    if (text == "~" || text == "~/") return home;
    // Dropping the first two characters turns "~/saves" into "saves", which is then joined to
    // home.
    return home / text.substr(2);
}

std::string DataDirectoryProblem(const std::filesystem::path& directory) {
    if (directory.empty()) return "the data directory has an empty name";
    if (std::string tooLong = NameLengthProblem(directory); !tooLong.empty()) return tooLong;

    // Walks up from the directory to the nearest name that exists, and that one decides the
    // answer. The messages differ by whether it is the directory itself or an ancestor in which
    // the missing part would have to be made.
    for (std::filesystem::path current = directory; !current.empty(); current = Up(current)) {
        struct stat info {};
        if (::stat(current.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                const std::string kind = KindOfMode(info.st_mode);
                if (current == directory)
                    return QuotedPath(directory) + " is " + kind + ", not a directory";
                return QuotedPath(current) + " is " + kind + ", not a directory, so " +
                       QuotedPath(directory) + " cannot be made";
            }
            // Making an entry in a directory takes both write and search permission, so write
            // permission alone is not enough.
            if (::access(current.c_str(), W_OK | X_OK) != 0) {
                const int error = errno;
                if (current == directory) {
                    return "cannot write in " + QuotedPath(directory) + " (" + ErrnoText(error) +
                           ")";
                }
                return "cannot make " + QuotedPath(directory) + ": cannot write in " +
                       QuotedPath(current) + " (" + ErrnoText(error) + ")";
            }
            return {};
        }
        const int error = errno;
        // For "/a/notes.txt/x", where notes.txt is a file, stat fails with ENOTDIR; the next step
        // up finds notes.txt itself and reports it as a file.
        if (error == ENOENT || error == ENOTDIR) {
            struct stat link {};
            // stat follows links and reports ENOENT for a dangling one, while lstat still sees the
            // link. Without this check the name would pass as merely missing, though a directory
            // cannot be made over it.
            if (error == ENOENT && ::lstat(current.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
                return QuotedPath(current) + " is a link to nothing";
            }
            continue;  // a missing name, or a file further up (reported when reached)
        }
        return "cannot reach " + QuotedPath(current) + " (" + ErrnoText(error) + ")";
    }
    return "cannot reach " + QuotedPath(directory);
}

std::string CreateDataDirectory(const std::filesystem::path& directory) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    // The bool that create_directories returns is ignored because it is false when the directory
    // was already there. Only existence is confirmed: a directory that cannot be written in still
    // succeeds here, and the trouble shows when a file in it is opened.
    if (!ec && std::filesystem::is_directory(directory, ec)) return {};
    std::string problem = DataDirectoryProblem(directory);
    // The check can find nothing wrong when the cause is not visible in the path, such as a full
    // disk; the system's own error is used then.
    if (problem.empty()) {
        problem = "cannot make " + QuotedPath(directory) + " (" +
                  (ec ? ec.message() : std::string("not a directory")) + ")";
    }
    return problem;
}

std::string FileKind(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return KindOfMode(info.st_mode);
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0) return "a link to nothing";
    return {};
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far must be closed before it is overwritten, or it would leak.
        // The source is then set to -1 so that its destructor does not close the one handed over.
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileHandle::~FileHandle() {
    Close();
}

int FileHandle::Close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    // An interrupted close counts as success: fd_ is already given up, and a second close could
    // hit a descriptor that has since been reused for something else.
    return result == 0 || errno == EINTR ? 0 : errno;
}

OpenedFile OpenRegularFile(const std::filesystem::path& path, int flags, int mode) {
    OpenedFile result;
    struct stat info {};
    // The type is checked before opening because opening a FIFO or a device can itself block or
    // have effects.
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        struct stat link {};
        // Must come before the O_CREAT case below, since open would otherwise follow the link and
        // create its missing target.
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0) {
            result.problem = QuotedPath(path) + " is a link to nothing";
            return result;
        }
        if (error != ENOENT && error != ENOTDIR) {
            result.problem = "cannot reach " + QuotedPath(path) + " (" + ErrnoText(error) + ")";
            return result;
        }
        // With O_CREAT a missing file is no problem, and control falls through to the open, which
        // makes it.
        if ((flags & O_CREAT) == 0) {
            result.missing = true;
            return result;
        }
    } else if (!S_ISREG(info.st_mode)) {
        result.problem =
            QuotedPath(path) + " is " + KindOfMode(info.st_mode) + ", not a regular file";
        return result;
    }

    // O_NONBLOCK matters if the name becomes a FIFO after the check above: opening it for reading
    // then returns at once instead of waiting for a writer. O_NOCTTY likewise keeps a terminal
    // from becoming the controlling one.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0) {
        const int error = errno;
        // The file can vanish between the stat and the open; that still counts as missing and not
        // as an error.
        if ((error == ENOENT || error == ENOTDIR) && (flags & O_CREAT) == 0) {
            result.missing = true;
        } else {
            result.problem = "cannot open " + QuotedPath(path) + " (" + ErrnoText(error) + ")";
        }
        return result;
    }
    // The handle owns the descriptor from here on, so the early returns below close it.
    FileHandle file(fd);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        result.problem = "cannot open " + QuotedPath(path) + " (" + ErrnoText(errno) + ")";
        return result;
    }
    // This looks at the descriptor and not the name, so the answer holds for the very file that
    // was opened.
    if (!S_ISREG(opened.st_mode)) {
        result.problem =
            QuotedPath(path) + " is " + KindOfMode(opened.st_mode) + ", not a regular file";
        return result;
    }
    result.file = std::move(file);
    return result;
}

SmallFile ReadSmallFile(const std::filesystem::path& path, std::size_t limitBytes) {
    SmallFile result;
    const OpenedFile opened = OpenRegularFile(path, O_RDONLY);
    if (opened.missing) return result;
    if (!opened.file) {
        result.outcome = SmallFile::Outcome::Unusable;
        result.problem = opened.problem;
        return result;
    }
    struct stat info {};
    const bool measured = ::fstat(opened.file.Get(), &info) == 0;
    // A file already over the limit is turned away by its size before any of it is read.
    if (measured && info.st_size > static_cast<long long>(limitBytes)) {
        result.outcome = SmallFile::Outcome::TooBig;
        result.bytes = info.st_size;
        return result;
    }
    std::string failure;
    if (!ReadUpTo(opened.file.Get(), limitBytes, result.text, failure)) {
        result.outcome = SmallFile::Outcome::Unreadable;
        result.problem = failure;
        // Part of the file may have been read before the error; clearing it keeps callers from
        // taking a fragment for the content.
        result.text.clear();
        return result;
    }
    result.bytes = static_cast<long long>(result.text.size());
    if (result.text.size() > limitBytes) {
        result.outcome = SmallFile::Outcome::TooBig;
        // Reached when the file grew after it was measured. With a limit of 100 and a measured
        // size of 90, reading stops at 101 bytes and the reported size is 101, so bytes is always
        // above the limit for TooBig.
        result.bytes = std::max<long long>(measured ? info.st_size : 0, result.bytes);
        result.text.clear();
        return result;
    }
    result.outcome = SmallFile::Outcome::Read;
    return result;
}

// Each field has a fixed width, so names that differ only in the stamp sort by time. The fallback
// has the same 16 characters as a real stamp.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    if (!gmtime_r(&now, &utc)) return "00000000T000000Z";
    char text[32];
    if (std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc) == 0) return "00000000T000000Z";
    return text;
}

std::filesystem::path AsideName(const std::filesystem::path& path) {
    const std::string base = path.string() + kCorruptSuffix + UtcStamp();
    std::filesystem::path aside = base;
    constexpr int kMaximumCounter = 1000;
    // Tries the plain name, then "-2" up to "-1000". The loop can end on a last name it has not
    // tested, hence the second Exists below. Nothing is created, so the name is only known to be
    // free at that moment.
    for (int counter = 2; Exists(aside) && counter <= kMaximumCounter; ++counter) {
        aside = base + "-" + std::to_string(counter);
    }
    return Exists(aside) ? std::filesystem::path() : aside;
}

bool WriteFileDurably(const std::filesystem::path& path, const std::string& text,
                      ExistingFile existing, std::string& failure) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    if (existing == ExistingFile::Replace) {
        ::unlink(path.c_str());
        flags |= O_TRUNC;
    } else {
        // O_EXCL makes the open fail if anything already has this name, with no gap between the
        // check and the creation.
        flags |= O_EXCL;
    }
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        failure = "creating " + QuotedPath(path) + ": " + ErrnoText(errno);
        return false;
    }
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = "writing " + QuotedPath(path) + ": " + ErrnoText(errno);
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // write may leave the data in the system's cache. It has to reach the disk before
    // ReplaceFileAtomically renames the file, or a power cut could leave the final name on
    // incomplete content.
    if (::fsync(fd) != 0) {
        failure = "flushing " + QuotedPath(path) + ": " + ErrnoText(errno);
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    // Some file systems report a delayed write error only on close, so its result decides success
    // too.
    if (::close(fd) != 0) {
        failure = "closing " + QuotedPath(path) + ": " + ErrnoText(errno);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool ReplaceFileAtomically(const std::filesystem::path& path, const std::string& text,
                           std::string& failure) {
    // The temporary file sits beside its target, settings.json.tmp for settings.json, because
    // rename is atomic only within one file system.
    const std::filesystem::path temp = path.string() + kTempSuffix;
    if (!WriteFileDurably(temp, text, ExistingFile::Replace, failure)) return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        failure =
            "renaming " + QuotedPath(temp) + " over " + QuotedPath(path) + ": " + ErrnoText(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // A bare name such as "options.json" has an empty parent path, which cannot be opened, so "."
    // is used for it.
    SyncDirectory(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
    return true;
}

void SyncDirectory(const std::filesystem::path& directory) {
    // A directory can be opened only for reading, which is enough for fsync; O_DIRECTORY makes the
    // open fail on anything else.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string QuotedPath(const std::filesystem::path& path) {
    std::string text = "'";
    text += path.string();
    text += '\'';
    return text;
}

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

}  // namespace engine
