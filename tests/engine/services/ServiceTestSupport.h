#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace engine::testsupport
