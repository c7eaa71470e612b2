#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace app::test {

// A folder of this test process's own under the test's temporary directory, made with
// mkdtemp when first asked for (so two checkouts or test programs running at once never
// share one) and removed with everything in it when the process ends. Without it no test
// can run: the process stops with the reason.
inline const std::filesystem::path& ProcessFolder() {
    struct Folder {
        Folder() {
            std::string pattern =
                (std::filesystem::path(testing::TempDir()) / "seafinds-app-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) {
                std::perror(("cannot make a temporary folder like " + pattern).c_str());
                std::abort();
            }
            path = pattern;
        }
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const Folder folder;
    return folder.path;
}

}  // namespace app::test
