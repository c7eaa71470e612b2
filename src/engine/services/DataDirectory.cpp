#include "engine/services/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// Room kept below PATH_MAX for the longest name the game makes in its data directory
// ("/settings.json.corrupt-YYYYMMDDTHHMMSSZ-1000").
constexpr std::size_t kLongestFileName = 64;

std::string Quoted(const std::filesystem::path& path) {
    std::string text = "'";
    text += path.string();
    text += '\'';
    return text;
}

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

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
    if (parent == path) return {};
    if (parent.empty()) return path == "." || path.is_absolute() ? std::filesystem::path() : ".";
    return parent;
}

std::string NameLengthProblem(const std::filesystem::path& directory) {
    const std::size_t length = directory.native().size();
    if (length + kLongestFileName >= PATH_MAX) {
        return "the path " + Quoted(directory.native().substr(0, 40) + "...") + " is too long (" +
               std::to_string(length) + " characters; at most " +
               std::to_string(PATH_MAX - kLongestFileName - 1) + ")";
    }
    for (const std::filesystem::path& part : directory) {
        if (part.native().size() > NAME_MAX) {
            return "the name " + Quoted(part.native().substr(0, 40) + "...") + " is too long (" +
                   std::to_string(part.native().size()) + " characters; at most " +
                   std::to_string(NAME_MAX) + ")";
        }
    }
    return {};
}

}  // namespace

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
    if (size <= 0) size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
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
    if (choice.path.empty()) choice.problem = problem;
    return choice;
}

std::optional<std::filesystem::path> ExpandHome(const std::filesystem::path& path,
                                                const std::filesystem::path& home) {
    const std::string& text = path.native();
    if (text != "~" && !text.starts_with("~/")) return path;
    if (home.empty()) return std::nullopt;
    if (text == "~" || text == "~/") return home;
    return home / text.substr(2);
}

std::string DataDirectoryProblem(const std::filesystem::path& directory) {
    if (directory.empty()) return "the data directory has an empty name";
    if (std::string tooLong = NameLengthProblem(directory); !tooLong.empty()) return tooLong;

    for (std::filesystem::path current = directory; !current.empty(); current = Up(current)) {
        struct stat info {};
        if (::stat(current.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                const std::string kind = KindOfMode(info.st_mode);
                if (current == directory)
                    return Quoted(directory) + " is " + kind + ", not a directory";
                return Quoted(current) + " is " + kind + ", not a directory, so " +
                       Quoted(directory) + " cannot be made";
            }
            if (::access(current.c_str(), W_OK | X_OK) != 0) {
                const int error = errno;
                if (current == directory) {
                    return "cannot write in " + Quoted(directory) + " (" + ErrnoText(error) + ")";
                }
                return "cannot make " + Quoted(directory) + ": cannot write in " + Quoted(current) +
                       " (" + ErrnoText(error) + ")";
            }
            return {};
        }
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            struct stat link {};
            if (error == ENOENT && ::lstat(current.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
                return Quoted(current) + " is a link to nothing";
            }
            continue;  // a missing name, or a file further up (reported when reached)
        }
        return "cannot reach " + Quoted(current) + " (" + ErrnoText(error) + ")";
    }
    return "cannot reach " + Quoted(directory);
}

std::string CreateDataDirectory(const std::filesystem::path& directory) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (!ec && std::filesystem::is_directory(directory, ec)) return {};
    std::string problem = DataDirectoryProblem(directory);
    if (problem.empty()) {
        problem = "cannot make " + Quoted(directory) + " (" +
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
    return result == 0 || errno == EINTR ? 0 : errno;
}

OpenedFile OpenRegularFile(const std::filesystem::path& path, int flags, int mode) {
    OpenedFile result;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0) {
            result.problem = Quoted(path) + " is a link to nothing";
            return result;
        }
        if (error != ENOENT && error != ENOTDIR) {
            result.problem = "cannot reach " + Quoted(path) + " (" + ErrnoText(error) + ")";
            return result;
        }
        if ((flags & O_CREAT) == 0) {
            result.missing = true;
            return result;
        }
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = Quoted(path) + " is " + KindOfMode(info.st_mode) + ", not a regular file";
        return result;
    }

    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0) {
        const int error = errno;
        if ((error == ENOENT || error == ENOTDIR) && (flags & O_CREAT) == 0) {
            result.missing = true;
        } else {
            result.problem = "cannot open " + Quoted(path) + " (" + ErrnoText(error) + ")";
        }
        return result;
    }
    FileHandle file(fd);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        result.problem = "cannot open " + Quoted(path) + " (" + ErrnoText(errno) + ")";
        return result;
    }
    if (!S_ISREG(opened.st_mode)) {
        result.problem =
            Quoted(path) + " is " + KindOfMode(opened.st_mode) + ", not a regular file";
        return result;
    }
    result.file = std::move(file);
    return result;
}

}  // namespace engine
