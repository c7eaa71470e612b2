/*
 * Turns the rope points into a denser, smooth line. OnCreate checks the set-up through Fault, the
 * same test that CheckScene reports, and fixes the number of line points, the coordinate arrays
 * and the splines over them. OnLateUpdate then copies the point positions into those arrays first
 * and samples the splines after, because the splines read the arrays in place. A failed set-up
 * leaves drawing_ false, and later updates return at once.
 */
#include "game/sea/rope/RopeController.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/core/Math.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace game::Rope {
namespace {

constexpr std::size_t kMinimumRopePoints = 3;

}  // namespace

// Returns the first fault found. The number of points is tested first, so size() - 1 below cannot
// wrap around.
std::string RopeController::Fault() const {
    const std::string name = "Rope.RopeController on '" + GetNode().Name() + "': ";
    if (ropeFragments.size() < kMinimumRopePoints) {
        return name + "ropeFragments holds " + std::to_string(ropeFragments.size()) +
               " rope points; at least 3 are needed";
    }
    for (std::size_t k = 0; k < ropeFragments.size(); ++k) {
        if (!ropeFragments[k]) return name + "ropeFragments[" + std::to_string(k) + "] is not set";
    }
    if (splineFactor < 1) {
        return name + "splineFactor is " + std::to_string(splineFactor) + "; at least 1 is needed";
    }
    // Counted in 64 bits, so that a count past the range of int is found here and OnCreate can do
    // the same sum in int. Factor 4 over 3 points gives 4 x 2 + 1 = 9.
    const std::int64_t count = static_cast<std::int64_t>(splineFactor) *
                                   static_cast<std::int64_t>(ropeFragments.size() - 1) +
                               1;
    if (count > std::numeric_limits<int>::max()) {
        return name + "splineFactor " + std::to_string(splineFactor) + " over " +
               std::to_string(ropeFragments.size()) +
               " rope points makes more line points than a "
               "line can hold";
    }
    if (GetNode().GetComponent<engine::LineRenderer>() == nullptr) {
        return name + "there is no LineRenderer on its node";
    }
    return {};
}

void RopeController::CheckScene(std::vector<std::string>& faults) const {
    if (std::string fault = Fault(); !fault.empty()) faults.push_back(std::move(fault));
}

void RopeController::OnCreate() {
    lineRenderer = GetNode().GetComponent<engine::LineRenderer>();
    const std::string fault = Fault();
    if (!fault.empty()) {
        drawing_ = false;
        if (engine::LineRenderer* line = lineRenderer.Get()) line->SetPositionCount(0);
        GetEngine().Log().Warning(fault + "; no line is drawn");
        return;
    }
    const std::size_t n = ropeFragments.size();
    lineCount_ = splineFactor * static_cast<int>(n - 1) + 1;
    lineRenderer->SetPositionCount(lineCount_);
    xPositions.assign(n, 0.0f);
    yPositions.assign(n, 0.0f);
    zPositions.assign(n, 0.0f);
    // The splines are attached after the arrays have their final size: a later resize could move
    // the storage and leave them reading freed memory.
    splineX = CatmullRomSpline(xPositions);
    splineY = CatmullRomSpline(yPositions);
    splineZ = CatmullRomSpline(zPositions);
    drawing_ = true;
}

void RopeController::OnLateUpdate() {
    if (!drawing_) return;
    engine::LineRenderer* line = lineRenderer.Get();
    if (line == nullptr) return;

    const std::size_t n = xPositions.size();
    for (std::size_t k = 0; k < n && k < ropeFragments.size(); ++k) {
        const engine::Transform* point = ropeFragments[k].Get();
        if (point == nullptr) continue;
        const engine::Vec3 position = point->Position();
        xPositions[k] = position.x;
        yPositions[k] = position.y;
        zPositions[k] = position.z;
    }

    if (line->PositionCount() != lineCount_) line->SetPositionCount(lineCount_);
    const auto factor = static_cast<float>(splineFactor);
    for (int i = 0; i + 1 < lineCount_; ++i) {
        // With factor 4 over 3 points, i = 6 gives u = 1.5, halfway through the second segment.
        const float u = static_cast<float>(i) / factor;
        line->SetPosition(i, {splineX.GetValue(u), splineY.GetValue(u), splineZ.GetValue(u)});
    }
    // The last point is the last rope point itself, not the spline's arithmetic for it.
    line->SetPosition(lineCount_ - 1, {xPositions[n - 1], yPositions[n - 1], zPositions[n - 1]});
}

}  // namespace game::Rope
