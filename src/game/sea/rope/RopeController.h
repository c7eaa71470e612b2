#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/flow/SceneCheck.h"
#include "game/sea/rope/CatmullRomSpline.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace game::Rope {

// The fishing line between the rod and the magnet, drawn as one smooth line through a
// chain of rope points. Every frame after animation (its late-update hook) it reads the
// world positions of the rope points and sets the points of the LineRenderer on its own
// node: splineFactor line points per rope segment, placed by one Catmull-Rom spline per
// axis, so the line passes exactly through every rope point (line point
// splineFactor x k is rope point k, the last line point the last rope point). What moves
// the rope points is scene content (RopeChain, on a node created before this one, so
// that the line shows the chain as it is this frame).
//
// The arrays and splines are made once on creation; a redraw allocates nothing. A scene
// with fewer than three rope points, a splineFactor below 1, a line too long to count or
// no LineRenderer is a fault of the scene (CheckScene names it): the controller then
// draws nothing and says so once in the log. A rope point destroyed during play keeps
// its last position.
class RopeController final : public engine::Component, public SceneChecked {
public:
    std::vector<engine::Ref<engine::Transform>> ropeFragments;  // rope points, in line order
    std::vector<float> xPositions;  // world x of each rope point, refreshed every frame
    std::vector<float> yPositions;  // world y
    std::vector<float> zPositions;  // world z
    CatmullRomSpline splineX;       // over xPositions (refers to it)
    CatmullRomSpline splineY;       // over yPositions
    CatmullRomSpline splineZ;       // over zPositions
    int splineFactor = 4;           // line points per rope segment, at least 1
    engine::Ref<engine::LineRenderer> lineRenderer;  // on this node, taken on creation

    // Whether the set-up on creation found a line it can draw.
    bool Drawing() const { return drawing_; }

    void OnCreate() override;
    void OnLateUpdate() override;
    void CheckScene(std::vector<std::string>& faults) const override;

private:
    // What keeps this controller from drawing, or "" when nothing does.
    std::string Fault() const;

    int lineCount_ = 0;  // splineFactor x (n - 1) + 1
    bool drawing_ = false;
};

}  // namespace game::Rope
