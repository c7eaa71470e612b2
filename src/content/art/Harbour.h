#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider;
class Light;
class LineRenderer;
class MeshRenderer;
class Node;
class RenderSettings;
class Transform;
}  // namespace engine

namespace content::art {

class ArtKit;

// The harbour as the throwing stage sees it: sky, sun and fog, the sea with its seabed,
// the coast (a headland with a lighthouse, a town on the far shore, hills in the haze),
// clouds, gulls, buoys and boats, and the pier the fisher stands on with its posts,
// bollards, lamp, crates, barrels and the two posts of the decorative rope.
//
// World layout: the sea's surface is y = 0; the pier runs out along +z and ends at
// z = kPierEnd with its deck at y = kDeckHeight; the fisher stands near its end, facing
// +z, the way every throw goes. The shore and the town lie behind (towards -z).
struct HarbourArt {
    static constexpr float kSeaLevel = 0.0f;    // metres
    static constexpr float kDeckHeight = 1.2f;  // top of the pier's planks
    static constexpr float kPierEnd = 1.6f;     // z of the pier's far end
    static constexpr float kPierHalfWidth = 1.6f;
    // Thickness of the sea's trigger below the surface: a fast magnet (30 m/s) moves
    // 0.6 m in a physics step, so it cannot pass through in one.
    static constexpr float kSeaTriggerDepth = 3.0f;

    engine::Ref<engine::Node> root;
    engine::Ref<engine::RenderSettings> renderSettings;  // sky, fog, ambient
    engine::Ref<engine::Light> sun;                      // warm, casts the shadows
    // The sea: tagged "Sea", its renderer drawn with the Water kind and a tiling
    // "_MainTex" whose offset can drift (the renderer's own material instance is what a
    // drifting component should change), and a trigger box kSeaTriggerDepth thick whose
    // top is the surface, over the water in front of the pier.
    engine::Ref<engine::Node> sea;
    engine::Ref<engine::MeshRenderer> seaRenderer;
    engine::Ref<engine::BoxCollider> seaCollider;
    // The clouds: a node at the origin whose children float in a ring around the
    // harbour; turning it about y turns the sky.
    engine::Ref<engine::Node> cloudLayer;
    // The decorative rope: its two anchor points on the tops of two posts on the pier's
    // right edge, near its end (in the throwing view), and a node with the rope's line look (width
    // and colour set; the points are left to whatever simulates the rope).
    engine::Ref<engine::Transform> ropeStart;
    engine::Ref<engine::Transform> ropeEnd;
    engine::Ref<engine::LineRenderer> ropeLine;
    // A rope between the anchors that sags about a third of a metre: this many points,
    // this far apart at rest (metres).
    int ropePointCount = 0;
    float ropeSegmentLength = 0.0f;
    // Where the fisher's feet go (world), on the deck near the pier's end.
    engine::Vec3 standSpot{0.0f};
};

HarbourArt BuildHarbour(ArtKit& kit);

// Buoys that mark where something lies in the sea, one per spot (world: x and z where it
// lies, y how deep): a small bobbing buoy of the harbour's kind floating beside the spot
// (a little behind it as the harbour camera looks), with bubbles rising from the spot.
std::vector<engine::Ref<engine::Node>> BuildMarkerBuoys(ArtKit& kit, engine::Transform* parent,
                                                        const std::vector<engine::Vec3>& spots);

}  // namespace content::art
