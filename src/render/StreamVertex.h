#pragma once

#include "engine/core/Math.h"

namespace render {

// A vertex of the geometry built on the CPU every frame (lines, sprites, particles and
// the user interface): world metres for the scene, screen pixels (origin lower-left) for
// the user interface.
struct StreamVertex {
    engine::Vec3 position{0.0f};
    engine::Vec2 uv{0.0f};
    engine::Color color = engine::Color::White();
};

}  // namespace render
