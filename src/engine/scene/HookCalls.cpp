/*
 * Sends the two trigger hooks through CallLiveHook, with an empty name because the hook label
 * alone identifies the call.
 */
#include "engine/scene/HookCalls.h"

namespace engine {

void SendTriggerEnter(Component& component, Collider& other) {
    CallLiveHook(component, "OnTriggerEnter", {}, [&] { component.OnTriggerEnter(other); });
}

void SendTriggerExit(Component& component, Collider& other) {
    CallLiveHook(component, "OnTriggerExit", {}, [&] { component.OnTriggerExit(other); });
}

}  // namespace engine
