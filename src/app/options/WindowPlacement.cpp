#include "app/options/WindowPlacement.h"

#include <algorithm>

#include "app/Window.h"

namespace app {
namespace {

// Whether the grip strip of a window at (x, y), `width` wide, lies on `area`.
bool GripOn(const DisplayArea& area, int x, int y, int width) {
    const int grip = std::min(kGripWidth, width);
    const int left = std::max(x, area.x);
    const int right = std::min(x + width, area.x + area.width);
    return right - left >= grip && y >= area.y && y + kGripHeight <= area.y + area.height;
}

}  // namespace

WindowPlan PlanWindow(int requestedWidth, int requestedHeight, bool sizeGiven,
                      const std::optional<WindowGeometry>& remembered,
                      const std::vector<DisplayArea>& displays, bool fitToDisplay) {
    WindowPlan plan;
    plan.width = requestedWidth;
    plan.height = requestedHeight;
    if (remembered && !sizeGiven) {
        plan.width = remembered->width;
        plan.height = remembered->height;
    }
    const DisplayArea* display = displays.empty() ? nullptr : &displays.front();
    const DisplayArea* holder = nullptr;  // the display the remembered place is on
    if (remembered) {
        for (const DisplayArea& area : displays) {
            if (GripOn(area, remembered->x, remembered->y, plan.width)) {
                holder = &area;
                break;
            }
        }
        if (holder != nullptr) display = holder;
    }
    if (fitToDisplay && display != nullptr) {
        std::tie(plan.width, plan.height) =
            FitWindowSize(plan.width, plan.height, display->width, display->height);
    }
    // A window shrunk to fit must still be within reach where it was.
    if (remembered &&
        (displays.empty() ||
         (holder != nullptr && GripOn(*holder, remembered->x, remembered->y, plan.width)))) {
        plan.hasPosition = true;
        plan.x = remembered->x;
        plan.y = remembered->y;
    }
    return plan;
}

}  // namespace app
