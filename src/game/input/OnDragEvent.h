#pragma once

#include "engine/core/Math.h"
#include "game/input/Event.h"

namespace game {

// A drag report of the input panel: a movement or a position, in reference units.
class OnDragEvent final : public Event<engine::Vec2> {};

}  // namespace game
