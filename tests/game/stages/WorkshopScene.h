#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace game {
class Chiseling;
class Manager;
class Mud;
class OuterScrapes;
class Scraping;
}  // namespace game

namespace game::test {

class GameFixture;

// Small workshop scenes for the stage tests, built in a SceneSetup's `extra` hook on top
// of the fixture scene. Every find of the fixture lies at its own place; its holders are
// moved there too, so a stage that presents it shows it at its objectParent as it lies.

inline constexpr int kMudLayer = 8;

// A mud shell under `find`: `count` flat pieces stacked up the find's y axis from 0.4 m,
// 0.1 m apart (piece 0 lowest), each with a mesh collider (disabled, as the chiselling
// stage opens them), a kinematic body and MudPieces, on kMudLayer. Pieces whose entry in
// `shown` is false are hidden.
Mud& AddMud(engine::Scene& scene, engine::Node& find, int count, std::vector<bool> shown = {});
// Where piece `index` of such a shell sits above its find.
float MudPieceHeight(int index);

// A chiselling stage in place of progresses[index]: its content (hidden), the table at
// the origin, and above it, 3 m up and looking down, the rig whose carrier moves over
// the world x/z plane (local x is world x, local y is world z) within (0, 1) on both
// axes. The chisel's animator has "ChiselIdleAnimation" and "ChiselHitAnimation".
Chiseling& AddChiseling(engine::Scene& scene, Manager& manager, int index);
inline constexpr float kChiselRigHeight = 3.0f;

// A crust under `find`: `count` pieces 0.1 m wide at find-local (0.3 i, 0.5, 0), each
// with a box collider and Scrape, all listed in its OuterScrapes.
OuterScrapes& AddCrust(engine::Scene& scene, engine::Node& find, int count);
inline constexpr float kCrustSpacing = 0.3f;
inline constexpr float kCrustHeight = 0.5f;

// A scraping stage in place of progresses[1]: its content (hidden), and in it the rig at
// (0, 0.5, 0) whose carrier moves in the world x/y plane within x in (-1, 4), y in
// (-0.5, 0.5), starting at (-1, 0); the spatula is a trigger box 0.05 m wide on the
// carrier with a kinematic body and Spatula. Drags move the carrier 0.01 m per reference
// unit.
Scraping& AddScraping(engine::Scene& scene, Manager& manager);
inline constexpr float kScrapeSensitivity = 0.01f;

// Moves every holder of every find to where the find lies.
void HoldersAtTheirFinds(engine::Scene& scene);

}  // namespace game::test
