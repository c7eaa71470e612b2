/*
 * Passes the animation's release event on to the throwing stage, found at the front of the
 * manager's progresses; events with another name are ignored.
 */
#include "game/sea/Character.h"

#include "game/flow/Manager.h"
#include "game/sea/Throwing.h"

namespace game {

void Character::TriggerThrow() {
    Manager* manager = Manager::Instance(GetEngine());
    if (manager == nullptr || manager->progresses.empty()) return;
    if (auto* throwing = dynamic_cast<Throwing*>(manager->progresses.front().Get())) {
        throwing->MagnetThrow();
    }
}

void Character::OnAnimationEvent(std::string_view name) {
    if (name == kTriggerThrowEvent) TriggerThrow();
}

}  // namespace game
