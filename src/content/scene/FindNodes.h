#pragma once

#include <cstddef>
#include <vector>

#include "content/FindBlueprint.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "game/flow/CollectableObject.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace content {

// Where a find is made and how far along its road it already is.
struct FindPlacement {
    engine::Transform* parent = nullptr;  // none: the scene root
    engine::Vec3 position{0.0f};          // local to `parent`: where the find's middle lies
    engine::Vec3 eulerDegrees{0.0f};
    // Positions of the stage list already behind the find (0: it lies in the sea). Mud,
    // dirt, corrosion and crust of the stages behind it are gone.
    std::size_t stagesDone = 0;
};

struct FindNode {
    game::CollectableObject* find = nullptr;
    float scale = 1.0f;                       // the find's node scale
    engine::Vec3 halfExtents{0.0f};           // of the find with its mud and crust, world metres
    std::vector<engine::Transform*> holders;  // one per stage entry, on the find's middle
};

// The scale that shows the find (with its mud and crust) at about the size of
// layout::kFindDisplayBox.
float DisplayScale(const FindBlueprint& blueprint);

// Makes a find from its blueprint: the node (tagged "Object", on the finds' layer) with
// the mesh renderer (corrosion, then dirt), a mesh collider with texture coordinates (off
// while it lies in the sea), a trigger cube the magnet touches, the CollectableObject with
// the catalogue's value, lines and stage list (each entry with its own holder, a child of
// the find at its middle, so every stage shows the find centred on its spot), its mud
// shell (Mud, one MudPieces piece per lump, each with a disabled mesh collider and a
// kinematic body on the mud layer) and its crust (OuterScrapes, one Scrape flake each with
// a box collider on the crust layer). The find's own space is re-centred on the middle of
// its bounds with mud and crust. Call within a scene build.
FindNode BuildFindNode(engine::Scene& scene, const FindBlueprint& blueprint,
                       const FindPlacement& placement);

}  // namespace content
