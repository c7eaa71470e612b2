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
    for (int pass = 0; pass < kPasses; ++pass) ApplyConstraint(startPosition, endPosition, count);
}

void RopeBridge::ApplyConstraint(engine::Vec3 start, engine::Vec3 end, std::size_t count) {
    RopeSegment* points = ropeSegments.data();
    points[0].posNow = start;
    points[count - 1].posNow = end;
    const float rest = ropeSegLen;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        engine::Vec3& a = points[i].posNow;
        engine::Vec3& b = points[i + 1].posNow;
        const engine::Vec3 offset = a - b;  // from b towards a
        const float distance = std::sqrt(glm::dot(offset, offset));
        if (!(distance > 0.0f) || distance == rest) continue;
        // Too long: b moves towards a (and a towards b); too short: apart. Either way
        // change = (a - b) / d * (d - rest) applied to b, and its opposite to a.
        const engine::Vec3 change = offset * ((distance - rest) / distance);
        if (i == 0) {
            b += change;
        } else {
            a -= change * 0.5f;
            b += change * 0.5f;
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
