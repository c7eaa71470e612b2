/*
 * Gives a graphic its screen rectangle and canvas by way of the RectTransform on its own node, and
 * marks the interface registry dirty when the graphic is enabled or disabled. Without a
 * RectTransform the lookups return a default rectangle and a null canvas.
 */
#include "engine/ui/Graphic.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const {
    return GetNode().GetComponent<RectTransform>();
}

Rect Graphic::ScreenRect() const {
    const RectTransform* rect = GetRectTransform();
    return rect != nullptr ? rect->ScreenRect() : Rect{};
}

Canvas* Graphic::GetCanvas() const {
    const RectTransform* rect = GetRectTransform();
    return rect != nullptr ? rect->GetCanvas() : nullptr;
}

void Graphic::OnCreate() {
    if (GetRectTransform() == nullptr) {
        GetEngine().Log().Error("a user-interface graphic on node '" + GetNode().Name() +
                                "' has no RectTransform on its node; it is neither drawn nor hit");
    }
}

void Graphic::OnEnable() {
    EventSystem::Of(GetEngine()).Ui().MarkDirty();
}

void Graphic::OnDisable() {
    // Find, unlike Of in OnEnable, does not create an event system just to mark it.
    if (EventSystem* events = EventSystem::Find(GetEngine())) events->Ui().MarkDirty();
}

}  // namespace engine
