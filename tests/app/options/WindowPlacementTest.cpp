/*
 * Checks how PlanWindow picks the window's size and place from the requested size, the remembered
 * geometry and the displays present. A size given on the command line beats the remembered one,
 * and the remembered place is dropped when too little of it can be reached.
 */
#include "app/options/WindowPlacement.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace app {
namespace {

TEST(PlanWindow, ARememberedWindowOpensWhereItWasWhileThatIsOnADisplay) {
    const DisplayArea primary{0, 0, 1920, 1040};
    // Covers x from -1280 to 0, so `onLeft`, from -1000 to -400, is wholly on it.
    const DisplayArea left{-1280, 0, 1280, 984};
    const std::vector<DisplayArea> both = {primary, left};
    const WindowGeometry onPrimary{300, 50, 700, 900};
    const WindowGeometry onLeft{-1000, 10, 600, 800};

    struct Case {
        const char* label;
        int width, height;
        bool sizeGiven;
        std::optional<WindowGeometry> remembered;
        std::vector<DisplayArea> displays;
        bool fit;
        int expectWidth, expectHeight;
        bool placed;
        int x, y;
    };
    // A fitted height is nine tenths of the display's: 1040 * 0.9 = 936. The width follows in
    // proportion, rounded down: 720 * 936 / 1280 = 526.5 gives 526, and 1600 * 936 / 2000 = 748.8
    // gives 748. The window at y = -500 still covers 400 rows of the primary, but its top edge is
    // off the screen.
    const Case cases[] = {
        {"first launch: the default size, centred", 720, 1280, false, std::nullopt, both, true, 526,
         936, false, 0, 0},
        {"remembered on the primary display", 720, 1280, false, onPrimary, both, true, 700, 900,
         true, 300, 50},
        {"remembered on a second display", 720, 1280, false, onLeft, both, true, 600, 800, true,
         -1000, 10},
        {"its display is gone: centred on the primary",
         720,
         1280,
         false,
         onLeft,
         {primary},
         true,
         600,
         800,
         false,
         0,
         0},
        {"above every display: out of reach, centred", 720, 1280, false,
         WindowGeometry{300, -500, 700, 900}, both, true, 700, 900, false, 0, 0},
        {"only a sliver on the screen is not enough",
         720,
         1280,
         false,
         WindowGeometry{1900, 50, 700, 900},
         {primary},
         true,
         700,
         900,
         false,
         0,
         0},
        {"the command line's size wins, the place is kept", 400, 500, true, onPrimary, both, false,
         400, 500, true, 300, 50},
        {"remembered from a bigger screen: shrunk to fit",
         720,
         1280,
         false,
         WindowGeometry{0, 0, 1600, 2000},
         {primary},
         true,
         748,
         936,
         true,
         0,
         0},
        {"no display known: kept as it was",
         720,
         1280,
         false,
         onPrimary,
         {},
         true,
         700,
         900,
         true,
         300,
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const WindowPlan plan =
            PlanWindow(c.width, c.height, c.sizeGiven, c.remembered, c.displays, c.fit);
        EXPECT_EQ(plan.width, c.expectWidth);
        EXPECT_EQ(plan.height, c.expectHeight);
        EXPECT_EQ(plan.hasPosition, c.placed);
        // Without a position, the zeros in the table are only fillers.
        if (c.placed) {
            EXPECT_EQ(plan.x, c.x);
            EXPECT_EQ(plan.y, c.y);
        }
    }
}

}  // namespace
}  // namespace app
