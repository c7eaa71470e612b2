#pragma once

#include <optional>

#include "HarbourFixture.h"
#include "engine/core/Math.h"

namespace content::test {

// Playing the harbour the way a player does, through pointer events only.

// A throw: the swipe in reference units from a press low on the screen.
struct Swipe {
    engine::Vec2 units{0.0f, 0.0f};
};

// Swipes once in the harbour (the throwing stage aiming) and steps until the magnet has
// touched the sea (or `limitSeconds` have passed). Returns where it touched, the world
// position the splash was put at, or none.
std::optional<engine::Vec3> ThrowAndLand(Harbour& harbour, Swipe swipe, float limitSeconds = 6.0f);

// The swipe that lands the magnet over the world point (x, z) in a fresh harbour, found by
// throwing again and again in harbours made for it (each with the real physics), starting
// from a guess and correcting by where each throw came down. None when no throw within the
// stage's limits comes within `tolerance` metres.
std::optional<Swipe> AimAt(engine::Vec2 target, float tolerance = 0.35f, int attempts = 8);

}  // namespace content::test
