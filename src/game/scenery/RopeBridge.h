#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/flow/SceneCheck.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace game {

// A decorative rope hanging between two points: segmentLength points joined by
// distance constraints of ropeSegLen, simulated by Verlet steps and drawn as a line.
//
// Before the first frame the rope is a vertical column hanging from StartPoint, one
// point every ropeSegLen downwards (35 points, 8.5 units from first to last with the
// defaults). Every physics step the inner points move on by their last step's motion
// plus a pull of (0, -fixedDeltaTime, 0), then kPasses constraint passes pin the first
// point to StartPoint and the last to EndPoint and pull each pair of neighbours, in
// order, towards ropeSegLen apart (the pair with the first point moves only the
// second). Pins farther apart than the rope is long leave it stretched; points at one
// spot have no direction to part along, so their pair is left alone that pass: the
// rope stays finite either way. Every frame the line shows the points. Nothing is
// allocated per frame or step.
//
// A rope of fewer than 2 points has nothing to hang between its pins: the scene check
// reports it, and such a rope (or one without its pins) is neither simulated nor drawn.
class RopeBridge final : public engine::Component, public SceneChecked {
public:
    // One point of the rope in world space: where it is, and where it was one physics
    // step earlier. Made from one position it is at rest.
    struct RopeSegment {
        engine::Vec3 posNow{0.0f};
        engine::Vec3 posOld{0.0f};

        RopeSegment() = default;
        explicit RopeSegment(engine::Vec3 position) : posNow(position), posOld(position) {}
    };

    static constexpr int kPasses = 50;  // constraint passes per physics step

    engine::Ref<engine::Transform> StartPoint;       // the rope's first point is fixed here
    engine::Ref<engine::Transform> EndPoint;         // and its last point here
    engine::Ref<engine::LineRenderer> lineRenderer;  // from this node, before the first frame
    std::vector<RopeSegment> ropeSegments;           // the points, first to last
    float ropeSegLen = 0.25f;  // world units: rest distance of neighbouring points
    int segmentLength = 35;    // number of points
    float lineWidth = 0.1f;    // world units: the line's width at both ends

    void OnStart() override;
    void OnUpdate() override;       // drawing
    void OnFixedUpdate() override;  // simulation
    void CheckScene(std::vector<std::string>& faults) const override;

private:
    // Points taking part: the first segmentLength of the list.
    std::size_t Count() const;
    // The kPasses constraint passes of one physics step.
    void ApplyConstraints(engine::Vec3 start, engine::Vec3 end, std::size_t count);

    std::vector<engine::Vec3> drawn_;  // the line's points, reused every frame
    std::vector<float> lanes_;         // the points during the passes, reused every step
};

}  // namespace game
