#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "content/PieceMesh.h"
#include "engine/core/Math.h"

namespace content {

// The mud shell: a lumpy clod a little larger than the find, broken into `count` pieces
// of about equal size. Together the pieces' outer faces close around every point of
// `enclosed` (the find's vertices and its crust), seen from the middle of those points:
// the shell is star-shaped about that middle, at least a margin outside the box of
// planes of 26 directions that holds the points. Each piece is a closed solid (outer
// face, inner face and the broken edges between them); neighbouring pieces meet edge
// to edge with no gap. Deterministic from the seed.
std::vector<PieceMesh> BuildMudShell(std::span<const engine::Vec3> enclosed, int count,
                                     std::uint32_t seed);

}  // namespace content
