#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/services/DataDirectory.h"

namespace engine {
namespace {

// Saves XDG_DATA_HOME and HOME and puts them back after each test.
class DataDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        savedXdg_ = Read("XDG_DATA_HOME");
        savedHome_ = Read("HOME");
    }
    void TearDown() override {
        Put("XDG_DATA_HOME", savedXdg_);
        Put("HOME", savedHome_);
    }

    static std::optional<std::string> Read(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Put(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

private:
    std::optional<std::string> savedXdg_;
    std::optional<std::string> savedHome_;
};

TEST_F(DataDirectory, FollowsXdgThenHomeThenWorkingDirectory) {
    struct Case {
        const char* label;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    const Case cases[] = {
        {"xdg absolute", "/data/xdg", "/home/p", "/data/xdg/seafinds"},
        {"xdg relative is ignored", "rel/xdg", "/home/p", "/home/p/.local/share/seafinds"},
        {"xdg empty is ignored", "", "/home/p", "/home/p/.local/share/seafinds"},
        {"xdg unset", std::nullopt, "/home/p", "/home/p/.local/share/seafinds"},
        {"xdg absolute without home", "/x", std::nullopt, "/x/seafinds"},
        {"neither", std::nullopt, std::nullopt, "./seafinds-data"},
        {"home empty", std::nullopt, "", "./seafinds-data"},
        {"only a relative xdg", "rel", std::nullopt, "./seafinds-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Put("XDG_DATA_HOME", c.xdg);
        Put("HOME", c.home);
        EXPECT_EQ(DefaultDataDirectory("seafinds").lexically_normal(),
                  std::filesystem::path(c.expected).lexically_normal());
    }
}

TEST_F(DataDirectory, UsesTheGivenApplicationName) {
    Put("XDG_DATA_HOME", std::string("/data"));
    EXPECT_EQ(DefaultDataDirectory("other-game"), std::filesystem::path("/data/other-game"));
    Put("XDG_DATA_HOME", std::nullopt);
    Put("HOME", std::nullopt);
    EXPECT_EQ(DefaultDataDirectory("other-game").filename(), "other-game-data");
}

}  // namespace
}  // namespace engine
