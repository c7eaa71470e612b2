#pragma once

#include "engine/core/Math.h"
#include "game/input/Event.h"

namespace game {

// A finger went up after touching the input panel: its position, in reference units.
class OnTouchEndEvent final : public Event<engine::Vec2> {};

}  // namespace game
