#pragma once

#include <array>

#include "engine/core/Math.h"

// Where the harbour's places are, in world metres (y up, the sea's surface at y = 0, the
// player looking out to sea along +z). The builders of the areas and the wiring of the
// game's components share these, so that a tool reaches what it works on and each
// stage's camera frames it.
namespace content::layout {

// --- Physics layers ----------------------------------------------------------------------
inline constexpr int kMudLayer = 8;    // the chisel's strike meets only these
inline constexpr int kCrustLayer = 9;  // crust flakes: the spatula meets them
inline constexpr int kFindLayer = 10;  // the finds themselves: the spray meets only these

// --- The pier and the sea ----------------------------------------------------------------
inline constexpr float kSeaLevel = 0.0f;
inline constexpr float kSeaDepth = 2.0f;  // thickness of the sea's trigger below the surface
inline constexpr float kDeckHeight = 1.4f;
inline constexpr engine::Vec3 kCharacterPosition{0.0f, kDeckHeight, -0.3f};
// The camera that watches the throw, and the close-up it zooms to while the line reels in
// (it then sees the character's face and the catch at the rod).
inline constexpr engine::Vec3 kSeaCameraPosition{1.7f, 6.2f, -5.6f};
inline constexpr engine::Vec3 kSeaCameraTarget{0.0f, 0.0f, 11.0f};
inline constexpr engine::Vec3 kCloseUpPosition{2.1f, 3.55f, 3.5f};
inline constexpr engine::Vec3 kCloseUpTarget{0.15f, 3.0f, 0.7f};
inline constexpr float kSeaCameraFieldOfView = 60.0f;  // degrees, vertical

// Where the finds lie, (x, z) on the sea: spread over the reach of a throw, at least
// 2.3 m apart so a throw at one does not catch its neighbour, all in the throw camera's
// view. Finds beyond the list's length take places again (should a catalogue hold more).
inline constexpr std::array<engine::Vec2, 10> kFindSpots{{
    {-1.7f, 7.6f},
    {1.7f, 8.4f},
    {-3.3f, 10.4f},
    {0.3f, 10.8f},
    {3.4f, 11.4f},
    {-1.8f, 13.3f},
    {1.9f, 14.0f},
    {-4.1f, 15.6f},
    {0.1f, 16.4f},
    {4.3f, 16.4f},
}};
// The top of a find in the sea sits this far under the surface; the buoy above it.
inline constexpr float kFindCover = 0.06f;
// The magnet's catch reach around a find: the edge of its trigger cube, metres.
inline constexpr float kCatchCube = 1.6f;

// Finds are shown at a size a phone screen reads: each is scaled to fit this box (width,
// height, depth, metres, with its mud and crust), never below kMinimumFindScale.
inline constexpr engine::Vec3 kFindDisplayBox{0.5f, 0.68f, 0.5f};
inline constexpr float kMinimumFindScale = 0.6f;

// --- The workshop ---------------------------------------------------------------------------
// Every workshop stage presents its find at this one bench spot (the holder lies outside
// every stage's content), so the scraping stage finds it there whichever stages came
// before; each stage frames it with its own camera and tools.
inline constexpr engine::Vec3 kWorkshopOrigin{70.0f, 0.0f, -70.0f};
inline constexpr engine::Vec3 kBenchSpot{70.0f, 1.3f, -70.0f};
inline constexpr float kBenchTop = 0.86f;  // table top under the spot, world height
// The electrolysis bath stands under the spot: its liquid's surface and floor heights.
inline constexpr float kBathSurface = 0.8f;
inline constexpr float kBathFloor = 0.05f;

// --- The shop -----------------------------------------------------------------------------
inline constexpr engine::Vec3 kShopOrigin{-70.0f, 0.0f, -70.0f};

}  // namespace content::layout
