#include "game/scenery/RopeBridge.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace game {

std::size_t RopeBridge::Count() const {
    if (segmentLength < 2) return 0;
    return std::min(static_cast<std::size_t>(segmentLength), ropeSegments.size());
}

void RopeBridge::OnStart() {
    lineRenderer = GetNode().GetComponent<engine::LineRenderer>();
    const engine::Transform* start = StartPoint.Get();
    if (start == nullptr || segmentLength < 1) return;
    engine::Vec3 point = start->Position();
    ropeSegments.reserve(ropeSegments.size() + static_cast<std::size_t>(segmentLength));
    for (int i = 0; i < segmentLength; ++i) {
        ropeSegments.emplace_back(point);
        point.y -= ropeSegLen;
    }
    drawn_.reserve(static_cast<std::size_t>(segmentLength));
}

void RopeBridge::OnUpdate() {
    engine::LineRenderer* line = lineRenderer.Get();
    if (line == nullptr) return;
    line->SetStartWidth(lineWidth);
    line->SetEndWidth(lineWidth);
    const std::size_t count = Count();
    drawn_.resize(count);
    for (std::size_t i = 0; i < count; ++i) drawn_[i] = ropeSegments[i].posNow;
    line->SetPositions(drawn_);
}

void RopeBridge::OnFixedUpdate() {
    const engine::Transform* start = StartPoint.Get();
    const engine::Transform* end = EndPoint.Get();
    const std::size_t count = Count();
    if (start == nullptr || end == nullptr || count == 0) return;

    const engine::Vec3 pull{0.0f, -GetTime().fixedDeltaTime, 0.0f};
    for (std::size_t i = 1; i < count; ++i) {
        RopeSegment& point = ropeSegments[i];
        const engine::Vec3 velocity = point.posNow - point.posOld;
        point.posOld = point.posNow;
        point.posNow += velocity + pull;
    }
    // The pins do not move during a step.
    const engine::Vec3 startPosition = start->Position();
    const engine::Vec3 endPosition = end->Position();
    ApplyConstraints(startPosition, endPosition, count);
}

namespace {

// Pairs between one constraint pass and the next in the interleaved order below.
constexpr int kLag = 2;

// One pair of neighbours pulled towards `rest` apart: too long, b moves towards a and
// a towards b; too short, apart. The change (a - b) / d * (d - rest) goes to b, its
// opposite to a, half each, or all of it to b when a is the pinned first point.
inline void Relax(engine::Vec3& a, engine::Vec3& b, float rest, bool aPinned) {
    const engine::Vec3 offset = a - b;
    const float distance = std::sqrt(glm::dot(offset, offset));
    if (!(distance > 0.0f) || distance == rest) return;  // at one spot: no direction
    const engine::Vec3 change = offset * ((distance - rest) / distance);
    if (aPinned) {
        b += change;
        return;
    }
    a -= change * 0.5f;
    b += change * 0.5f;
}

}  // namespace

void RopeBridge::ApplyConstraints(engine::Vec3 start, engine::Vec3 end, std::size_t count) {
    // The passes run one after another in meaning, but not in time: pair i of a pass
    // needs only pairs up to i + 1 of the pass before, so pass p runs kLag pairs behind
    // pass p - 1, and the pairs of one time slot (i, i - 2, i - 4, ...) share no point.
    // Each pair still sees exactly what it would in plain order, so the result is the
    // same to the bit, but the slots' independent square roots and divisions overlap
    // instead of waiting on one another.
    RopeSegment* points = ropeSegments.data();
    const int pairs = static_cast<int>(count) - 1;
    const float rest = ropeSegLen;
    // No pair moves the first point, so one pin serves every pass.
    points[0].posNow = start;
    points[pairs].posNow = end;
    const int slots = pairs + kLag * (kPasses - 1);
    for (int slot = 0; slot < slots; ++slot) {
        const int oldest = slot < pairs ? 0 : (slot - pairs + kLag) / kLag;
        const int newest = std::min(kPasses - 1, slot / kLag);
        for (int pass = oldest; pass <= newest; ++pass) {
            const int i = slot - kLag * pass;
            Relax(points[i].posNow, points[i + 1].posNow, rest, i == 0);
        }
        // A pass that has just done its last pair hands the last point to the next
        // pass, which pins it first.
        const int finished = slot - (pairs - 1);
        if (finished >= 0 && finished % kLag == 0 && finished / kLag + 1 < kPasses) {
            points[pairs].posNow = end;
        }
    }
}

void RopeBridge::CheckScene(std::vector<std::string>& faults) const {
    const std::string name = "RopeBridge '" + GetNode().Name() + "': ";
    if (segmentLength < 2) {
        faults.push_back(name + "segmentLength is " + std::to_string(segmentLength) +
                         "; a rope needs at least 2 points");
    }
    if (!StartPoint) faults.push_back(name + "StartPoint is not set");
    if (!EndPoint) faults.push_back(name + "EndPoint is not set");
    if (GetNode().GetComponent<engine::LineRenderer>() == nullptr) {
        faults.push_back(name + "no LineRenderer on its node to draw the rope");
    }
}

}  // namespace game
