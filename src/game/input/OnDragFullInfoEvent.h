#pragma once

#include "engine/ui/PointerEventData.h"
#include "game/input/Event.h"

namespace game {

// A drag report of the input panel: the event system's pointer record, unchanged
// (screen pixels).
class OnDragFullInfoEvent final : public Event<const engine::PointerEventData&> {};

}  // namespace game
