#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/flow/SceneCheck.h"

namespace engine {
class Transform;
}

namespace game::Rope {

// Moves the rope points of the fishing line: a chain that hangs between the rod tip and
// the magnet and follows both. Its late-update hook (after animation, so the rod tip is
// where the character holds it in this frame) pins the first rope point to `rodTip` and
// the last to `magnetEnd` and moves the points between as a hanging line: in fixed
// sub-steps of game time each free point keeps its motion of the last sub-step (less
// `damping`), falls under `gravity`, and then the spacing between neighbours is relaxed
// towards an even share of the line's length, `iterations` times.
//
// The line is as long as the straight distance between its two ends times `slack`, and
// at least `minimumLength`: it pays out as the magnet flies off, is reeled in as the
// magnet comes back, and always sags a little. On its first frame the chain is laid out
// straight between the ends. Put it on a node created before the RopeController that
// draws the same points: late-update hooks run in creation order, so the line then
// shows the chain as it is in this frame.
//
// The point buffers are made on creation; a frame allocates nothing. A frame in which
// an end is gone or not finite leaves the chain where it is.
class RopeChain final : public engine::Component, public SceneChecked {
public:
    engine::Ref<engine::Transform> rodTip;     // where the line leaves the rod
    engine::Ref<engine::Transform> magnetEnd;  // where the line is tied to the magnet
    // The rope points it moves, rod first; at least two (the two ends).
    std::vector<engine::Ref<engine::Transform>> ropeFragments;
    float slack = 1.03f;         // line length over the straight distance between the ends
    float minimumLength = 0.5f;  // metres: the shortest the line gets
    float gravity = 9.81f;       // metres per second squared, downwards
    float damping = 0.02f;       // share of a point's motion lost per sub-step, 0 to 1
    int iterations = 12;         // spacing relaxations per sub-step, at least 1
    float subStepSeconds = 1.0f / 120.0f;  // game seconds per simulation sub-step

    // Where each rope point is now, rod first (as last written to the rope points).
    const std::vector<engine::Vec3>& Points() const { return points_; }
    // The line's length in metres as of the last sub-step.
    float LineLength() const { return lineLength_; }

    void OnCreate() override;
    void OnLateUpdate() override;
    void CheckScene(std::vector<std::string>& faults) const override;

private:
    void LayStraight(engine::Vec3 from, engine::Vec3 to);
    void SubStep(engine::Vec3 from, engine::Vec3 to, float seconds);
    void WritePoints();

    std::vector<engine::Vec3> points_;
    std::vector<engine::Vec3> previous_;  // each point one sub-step ago
    float lineLength_ = 0.0f;
    double pendingSeconds_ = 0.0;  // game time not yet simulated
    bool laidOut_ = false;
};

}  // namespace game::Rope
