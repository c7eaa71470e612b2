#pragma once

#include <array>
#include <string>
#include <vector>

#include "content/FindsCatalogue.h"
#include "content/PieceMesh.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture2D.h"

namespace content {

// Everything the harbour scene needs to make one find, built from its catalogue entry:
// the data a scene builder turns into the find's node (renderer, colliders, the
// CollectableObject with its stage list), its mud shell (a Mud node with one MudPieces
// node per piece) and its crust (an OuterScrapes list with one Scrape node per flake).
// All positions are in the find's own space: y up, its best side facing -z (the side
// the crust is on). Building is deterministic: the same entry gives the same meshes and
// textures, byte for byte.
struct FindBlueprint {
    std::string name;
    int value = 0;
    std::array<std::string, kCustomerMessageCount> customerMessages;
    std::array<StageEntry, kStageCount> stages;

    // The find: one part with texture coordinates over the whole of a 256 x 256 atlas
    // (every spot of the surface has texels of its own), flat-shaded. The same mesh
    // serves the renderer and the mesh collider, whose ray hits report the texture
    // coordinate the washing stage paints at.
    engine::MeshPtr mesh;
    // Material 0, LitCoated: the corrosion is the coat ("_Color", the corrosion colour,
    // times "_MainTex", a grey mottling) over the clean metal ("_UnderTex" = baseTexture,
    // "_UnderColor" white, with a soft highlight that shows only where it is bare). The
    // coat's alpha is "_Color"'s: 1 fully corroded, 0 clean. "_EmissionColor" starts
    // black. The electrolysis stage changes "_Color" and "_EmissionColor".
    engine::MaterialPtr corrosionMaterial;
    // Material 1, the dirt layer drawn over the whole find: "_MainTex" is the readable
    // 256 x 256 dirt texture, whose texels of non-zero alpha are the dirt to wash off.
    engine::MaterialPtr dirtMaterial;
    engine::TexturePtr baseTexture;
    engine::TexturePtr dirtTexture;

    // The mud shell's pieces (one mesh collider and kinematic body each in the scene)
    // and the crust's flakes (one collider each), with their poses on the find.
    std::vector<PieceMesh> mudPieces;
    engine::MaterialPtr mudMaterial;
    std::vector<PieceMesh> crustPieces;
    engine::MaterialPtr crustMaterial;

    engine::Bounds bounds;        // of the find's mesh
    engine::Bounds outerBounds;   // of the find with its mud and crust
    float texelsPerMetre = 0.0f;  // of both textures, along the find's surface

    // The find's two materials in renderer order: corrosion, then dirt.
    std::vector<engine::MaterialPtr> Materials() const { return {corrosionMaterial, dirtMaterial}; }
};

FindBlueprint BuildFindBlueprint(const FindDefinition& find);
std::vector<FindBlueprint> BuildFindBlueprints(const FindsCatalogue& catalogue);

}  // namespace content
