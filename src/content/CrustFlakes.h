#pragma once

#include <cstdint>
#include <vector>

#include "content/PieceMesh.h"
#include "engine/graphics/Mesh.h"

namespace content {

// The crust: `count` small, irregular plates stuck on the find's front (the side facing
// -z, which the scraping stage turns towards the spatula), spread evenly over what a
// spatula moving in the find's xy plane sweeps. Each flake's mesh is a closed plate
// whose local -z side faces out of the find. Deterministic from the seed.
std::vector<PieceMesh> BuildCrustFlakes(const engine::Mesh& find, int count, std::uint32_t seed);

}  // namespace content
