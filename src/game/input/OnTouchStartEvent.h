#pragma once

#include "engine/core/Math.h"
#include "game/input/Event.h"

namespace game {

// A finger went down on the input panel: its position, in reference units.
class OnTouchStartEvent final : public Event<engine::Vec2> {};

}  // namespace game
