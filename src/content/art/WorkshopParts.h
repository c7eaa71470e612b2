#pragma once

#include "content/art/Workshop.h"
#include "engine/core/Math.h"

namespace engine {
class Node;
class Transform;
}  // namespace engine

// The workshop's builders by part, shared by its source files.
namespace content::art::workshop {

// Workshop-local places (metres from the workshop's origin, y up, the bench along x
// with the back wall at +z).
inline constexpr engine::Vec3 kBenchSpot{0.0f, 1.45f, 0.1f};
inline constexpr float kStandTop = 1.15f;  // the stands' plates, under a find at the spot

// The room: floor, walls, window, pegboard and tools, shelves, lamp and the bench.
void BuildRoom(ArtKit& kit, engine::Node& root);

// Each area under `root`, its find holder under `spot` (a node at the bench spot).
void BuildChiselArea(ArtKit& kit, engine::Node& root, engine::Node& spot, WorkshopArt::Chisel& art);
void BuildScrapeArea(ArtKit& kit, engine::Node& root, engine::Node& spot, WorkshopArt::Scrape& art);
void BuildWashArea(ArtKit& kit, engine::Node& root, engine::Node& spot, WorkshopArt::Wash& art);
void BuildBathArea(ArtKit& kit, engine::Node& root, engine::Node& spot, engine::Transform& canvas,
                   float perfectProgress, WorkshopArt::Bath& art);

// An area's node (hidden as built) with its camera looking from `eye` at `target`
// (workshop-local).
engine::Node& AreaRoot(ArtKit& kit, engine::Node& root, const char* name, engine::Vec3 eye,
                       engine::Vec3 target, float fieldOfView, WorkshopArt::Area& art);

}  // namespace content::art::workshop
