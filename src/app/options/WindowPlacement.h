#pragma once

#include <optional>
#include <vector>

#include "app/options/GameOptions.h"

namespace app {

// A display's usable area (the screen less its panels), in window coordinates.
struct DisplayArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where and how big the window opens.
struct WindowPlan {
    int width = 0;
    int height = 0;
    bool hasPosition = false;  // false: centred on the first display
    int x = 0;
    int y = 0;
};

// The window's size and place at launch:
//   size: `requestedWidth` x `requestedHeight` when given on the command line
//   (`sizeGiven`), else the remembered size, else the requested (default) size; with
//   `fitToDisplay` a size that does not fit the usable area of the display it opens on is
//   shrunk to fit, keeping its aspect (FitWindowSize).
//   place: the remembered position when a strip along the window's top (kGripWidth x
//   kGripHeight, where it is dragged) lies on some display's usable area, so a window
//   remembered on a screen since unplugged never opens out of reach; else centred.
// `displays` lists the usable areas, the first being the primary display; empty when
// unknown (then nothing is fitted and only a remembered place is kept as it is).
WindowPlan PlanWindow(int requestedWidth, int requestedHeight, bool sizeGiven,
                      const std::optional<WindowGeometry>& remembered,
                      const std::vector<DisplayArea>& displays, bool fitToDisplay);

inline constexpr int kGripWidth = 96;   // window coordinates
inline constexpr int kGripHeight = 32;  // window coordinates

}  // namespace app
