/*
 * Checks that video driver names are filtered into a comma-separated list that keeps their order.
 */
#include "app/SdlSession.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(SdlSession, OnlyDriversThatShowAWindowAreTriedForPlay) {
    const char* all[] = {"x11", "wayland", "KMSDRM", "offscreen", "dummy", "evdev"};
    EXPECT_EQ(VisibleVideoDrivers(all, 6, true), "x11,wayland,KMSDRM");
    // The flag decides only about wayland; offscreen, dummy and evdev are dropped either way.
    EXPECT_EQ(VisibleVideoDrivers(all, 6, false), "x11,KMSDRM");
    const char* invisible[] = {"offscreen", "dummy"};
    EXPECT_EQ(VisibleVideoDrivers(invisible, 2, true), "");
    EXPECT_EQ(VisibleVideoDrivers(nullptr, 0, true), "");
}

}  // namespace
}  // namespace app
