#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsDebug.h"

namespace engine {
class Collider;
class Engine;
}  // namespace engine

namespace app::inspector {

// What the physics overlay draws, as world-space line segments coloured by kind: every
// collider taking part (its shape as the physics world sees it: the node's world matrix,
// scale included; a sphere by its largest scaled axis), the colliders of overlapping
// pairs in their own colour, and the recent casts (a ray to its hit or its end, a sphere
// at its start and where it stopped, the hit's normal).
enum class WireKind : std::uint8_t {
    Static,       // a solid collider without a body
    Kinematic,    // on a kinematic body
    Dynamic,      // on a dynamic body
    Trigger,      // a trigger not overlapping anything
    Overlapping,  // a collider in an overlapping pair
    Cast,         // a cast's path
    CastHit,      // where a cast met something, and the surface normal there
};

struct WireSegment {
    engine::Vec3 a{0.0f};
    engine::Vec3 b{0.0f};
    WireKind kind = WireKind::Static;
};

// Builds the overlay's segments into a list that keeps its capacity from frame to frame.
class Wireframes {
public:
    static constexpr int kCircleSegments = 24;

    // Replaces the segments with those of the engine's scene now. With no physics world
    // (nothing in the scene takes part) there is nothing to draw.
    void Build(engine::Engine& engine, bool colliders, bool casts);
    const std::vector<WireSegment>& Segments() const { return segments_; }

    // The segments of one collider's shape (appended), coloured `kind`.
    void AddCollider(const engine::Collider& collider, WireKind kind);
    void AddCast(const engine::CastRecord& cast);

private:
    void AddBox(const engine::Mat4& world, engine::Vec3 center, engine::Vec3 size, WireKind kind);
    void AddSphere(engine::Vec3 center, float radius, WireKind kind);

    std::vector<WireSegment> segments_;
    std::vector<engine::ColliderPair> pairs_;
    std::vector<const engine::Collider*> overlapping_;
};

// A segment on the screen, in pixels from the lower-left corner.
struct ScreenSegment {
    engine::Vec2 a{0.0f};
    engine::Vec2 b{0.0f};
};

// Projects a world segment through `viewProjection` onto a screen of the given pixel
// size, cut where it passes behind the near plane. False when nothing of it lies in front.
bool ProjectSegment(const engine::Mat4& viewProjection, engine::Vec3 a, engine::Vec3 b,
                    int widthPixels, int heightPixels, ScreenSegment& out);

}  // namespace app::inspector
