#include "app/OnScreenNotice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace app {
namespace {

TEST(OnScreenNotice, ShowsForItsSecondsOfFrames) {
    OnScreenNotice notice;
    EXPECT_FALSE(notice.Visible());
    EXPECT_FALSE(notice.Advance(1.0 / 60.0));

    notice.Show("Progress will not be saved: no room", 0.5);
    EXPECT_TRUE(notice.Visible());
    EXPECT_EQ(notice.Text(), "Progress will not be saved: no room");
    int frames = 0;
    while (!notice.Advance(1.0 / 60.0)) {
        ASSERT_TRUE(notice.Visible());
        ASSERT_LT(++frames, 100);
    }
    EXPECT_EQ(frames + 1, 30);  // gone in the 30th frame of 1/60 s
    EXPECT_FALSE(notice.Visible());
    EXPECT_FALSE(notice.Advance(1.0 / 60.0));  // reported gone once

    // A new notice replaces the old and starts its time afresh; a negative frame counts 0.
    notice.Show("first", 1.0);
    notice.Advance(0.9);
    notice.Show("second", 1.0);
    notice.Advance(-5.0);
    notice.Advance(0.9);
    EXPECT_TRUE(notice.Visible());
    EXPECT_EQ(notice.Text(), "second");
    EXPECT_DOUBLE_EQ(OnScreenNotice::kShowSeconds, 6.0);
}

TEST(OnScreenNotice, TextWrapsAtSpacesAndSplitsOverlongWords) {
    struct Case {
        const char* text;
        int columns;
        const char* expected;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"two words here", 9, "two words\nhere"},
        {"exactly ten", 11, "exactly ten"},
        {"  spaced   out  ", 20, "spaced out"},
        {"a /very/long/path/name end", 8, "a /very/\nlong/pat\nh/name\nend"},
        {"abcdefgh /very/long", 8, "abcdefgh\n/very/lo\nng"},
        {"abcdef /very/long", 8, "abcdef\n/very/lo\nng"},
        {"", 10, ""},
        {"abc", 0, "a\nb\nc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapText(c.text, c.columns), c.expected) << c.text << " / " << c.columns;
    }
    // No line is ever longer than asked.
    const std::string reason =
        "Progress will not be saved: '/home/player/.local/share/seafinds' is a file, not a "
        "directory";
    std::istringstream lines(WrapText(reason, 24));
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 24u) << line;
}

TEST(OnScreenNotice, ColumnsFollowTheOverlaysLineHeight) {
    EXPECT_EQ(OverlayColumns(720, 1280), 38);  // lines 30 pixels high
    EXPECT_EQ(OverlayColumns(1280, 720), 69);  // the same line height across more width
    EXPECT_EQ(OverlayColumns(160, 160), 17);   // lines at their 14-pixel least
    EXPECT_EQ(OverlayColumns(0, 0), 10);
}

}  // namespace
}  // namespace app
