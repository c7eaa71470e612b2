#pragma once

#include <array>

#include "engine/core/Math.h"

// What the harbour scene places itself, in world metres (y up, the sea's surface at y = 0,
// the player looking out to sea along +z); everything else is where the harbour's art
// (content/art/) builds it.
namespace content::layout {

// --- Physics layers ----------------------------------------------------------------------
inline constexpr int kMudLayer = 8;    // the chisel's strike meets only these
inline constexpr int kCrustLayer = 9;  // crust flakes: the spatula meets them
inline constexpr int kFindLayer = 10;  // the finds themselves: the spray meets only these

// --- The finds in the sea ------------------------------------------------------------------
inline constexpr float kSeaLevel = 0.0f;
// Where the finds lie, (x, z) on the sea: spread over the reach of a throw, at least
// 2.3 m apart so a throw at one does not catch its neighbour, all in the throw camera's
// view and clear of the fisher standing in its middle. Finds beyond the list's length
// take places again (should a catalogue hold more).
inline constexpr std::array<engine::Vec2, 10> kFindSpots{{
    {0.6f, 8.3f},
    {3.2f, 9.2f},
    {1.3f, 11.0f},
    {4.3f, 12.0f},
    {2.0f, 14.0f},
    {-1.8f, 15.0f},
    {4.6f, 16.5f},
    {-0.3f, 17.8f},
    {-2.6f, 19.0f},
    {2.0f, 19.5f},
}};
// The top of a find in the sea sits this far under the surface.
inline constexpr float kFindCover = 0.06f;
// The magnet's catch reach around a find: the edge of its trigger cube, metres.
inline constexpr float kCatchCube = 1.6f;

// Finds are shown at a size a phone screen reads: each is scaled to fit this box (width,
// height, depth, metres, with its mud and crust), never below kMinimumFindScale.
inline constexpr engine::Vec3 kFindDisplayBox{0.5f, 0.68f, 0.5f};
inline constexpr float kMinimumFindScale = 0.6f;

}  // namespace content::layout
