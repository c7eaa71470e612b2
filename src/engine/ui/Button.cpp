/*
 * Holds a button's callbacks and calls them on a click, while letting those callbacks change the
 * list. Click raises clicking_ for as long as it runs; during that time removal only sets a flag,
 * and the outermost Click erases the flagged entries at its end.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/runtime/Faults.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"

namespace engine {

Button::ListenerId Button::AddListener(std::function<void()> listener) {
    return AddListener(std::move(listener), Ref<Object>());
}

Button::ListenerId Button::AddListener(std::function<void()> listener, Ref<Object> receiver) {
    const ListenerId id = nextId_++;
    // An empty function still uses up an id but is not stored, so RemoveListener with that id
    // returns false.
    if (listener) listeners_.push_back({id, std::move(listener), receiver, false});
    return id;
}

bool Button::RemoveListener(ListenerId id) {
    for (Listener& listener : listeners_) {
        if (listener.id != id || listener.removed) continue;
        listener.removed = true;
        if (clicking_ == 0) std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
        return true;
    }
    return false;
}

void Button::RemoveAllListeners() {
    if (clicking_ > 0) {
        for (Listener& listener : listeners_) listener.removed = true;
    } else {
        listeners_.clear();
    }
}

std::size_t Button::ListenerCount() const {
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                  [](const Listener& l) { return !l.removed; }));
}

Image* Button::TargetGraphic() const {
    return GetNode().GetComponent<Image>();
}

bool Button::Click() {
    if (!interactable_ || !IsActiveAndEnabled()) return false;
    ++clicking_;
    // Fixed before the loop: with two listeners, a third added by the first call sits at index 2
    // and is not reached in this pass.
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Listener& listener = listeners_[i];
        if (listener.removed) continue;
        const Object* receiver = listener.receiver.GetObject();
        CallGameCode(GetEngine(), receiver != nullptr ? receiver : this, "click listener", {},
                     listener.call);
    }
    if (--clicking_ == 0) std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
    return true;
}

}  // namespace engine
