#include "app/Window.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(Window, AWindowTooBigForTheScreenShrinksKeepingItsAspect) {
    struct Case {
        int width, height, usableWidth, usableHeight;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {720, 1280, 1920, 1400, 720, 1280},  // fits: left alone
        {720, 1280, 1920, 1050, 531, 945},   // 90% of 1050 high, 9:16 kept
        {720, 1280, 400, 2000, 360, 640},    // too wide for a narrow screen
        {720, 1280, 0, 0, 720, 1280},        // unknown screen
        {4000, 10, 100, 100, 90, 1},         // never below one pixel
    };
    for (const Case& c : cases) {
        const auto [w, h] = FitWindowSize(c.width, c.height, c.usableWidth, c.usableHeight);
        EXPECT_EQ(w, c.expectedWidth) << c.usableWidth << "x" << c.usableHeight;
        EXPECT_EQ(h, c.expectedHeight) << c.usableWidth << "x" << c.usableHeight;
    }
}

}  // namespace
}  // namespace app
