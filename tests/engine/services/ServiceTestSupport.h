#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/Log.h"

namespace engine::testsupport {

// A fresh, uniquely named directory under the system temp directory, removed with
// everything in it when the object goes.
class ScratchDirectory {
public:
    ScratchDirectory() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "seafinds-";
        name += info ? info->name() : "test";
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        name += "-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}());
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    ~ScratchDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& child) const { return path_ / child; }

private:
    std::filesystem::path path_;
};

// A log whose lines are kept for inspection.
class RecordedLog {
public:
    RecordedLog() {
        auto sink = std::make_unique<RecordingLogSink>();
        sink_ = sink.get();
        log_.SetSink(std::move(sink));
    }
    Log& Get() { return log_; }
    const std::vector<RecordingLogSink::Line>& Lines() const { return sink_->Lines(); }
    bool Contains(std::string_view fragment) const { return sink_->Contains(fragment); }

private:
    Log log_;
    RecordingLogSink* sink_ = nullptr;  // owned by log_
};

// The whole file; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The names of the entries of a directory, sorted.
inline std::vector<std::string> EntryNames(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A kind of thing that can stand where a data file should be and must never be opened:
// `make` puts one at the path it is given; `kind` is how the services name it.
struct NotARegularFile {
    const char* label;
    std::function<void(const std::filesystem::path&)> make;
    const char* kind;
};

// A FIFO (which would hang a plain open), a link to one, a link to a device that never
// ends or fills up, a link to nothing, and a directory. `scratch` holds what the links
// point to.
inline std::vector<NotARegularFile> NotRegularFiles(const std::filesystem::path& scratch) {
    namespace fs = std::filesystem;
    const fs::path fifo = scratch / "the-fifo";
    if (!fs::exists(fifo)) ::mkfifo(fifo.c_str(), 0644);
    return {
        {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, "a FIFO"},
        {"a link to a FIFO", [fifo](const fs::path& p) { fs::create_symlink(fifo, p); }, "a FIFO"},
        {"a link to an endless device",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "a device"},
        {"a link to a full device", [](const fs::path& p) { fs::create_symlink("/dev/full", p); },
         "a device"},
        {"a link to nothing",
         [scratch](const fs::path& p) { fs::create_symlink(scratch / "gone", p); },
         "a link to nothing"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "a directory"},
    };
}

// Runs `body` where `directory` (which must exist) cannot be written: with the write
// permission taken away from it, and, for root (whom permissions do not stop), in a child
// process that has given up root for the "nobody" account. The test's expectations inside
// `body` count either way; the permission is given back afterwards.
inline void WithoutWriteAccess(const std::filesystem::path& directory,
                               const std::function<void()>& body) {
    namespace fs = std::filesystem;
    const fs::perms before = fs::status(directory).permissions();
    fs::permissions(directory,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (::geteuid() != 0) {
        body();
    } else {
        constexpr uid_t kNobody = 65534;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool dropped =
                ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
            if (!dropped) ::_exit(2);
            body();
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the unprivileged part failed (status " << status << ")";
    }
    fs::permissions(directory, before);
}

// Runs `body` with files limited to `bytes` (RLIMIT_FSIZE): a write past the limit fails
// as on a full disk (EFBIG, with SIGXFSZ ignored), after a short write up to the limit.
inline void WithFileSizeLimit(rlim_t bytes, const std::function<void()>& body) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    body();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

}  // namespace engine::testsupport
