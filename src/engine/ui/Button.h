#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Image;

// A pressable button. Its target graphic is the Image on its own node, which is also
// what catches the pointer (an Image with raycastTarget on the node or a child). The
// event system clicks it when a pointer goes down over it and comes up over it again
// (see EventSystem); a click calls the listeners once each, in the order they were
// added, if the button is interactable, enabled and on an active node.
//
// The scene builder binds listeners to components through checked handles:
//   button.AddListener(Ref<Trading>(trading), &Trading::Sell);
// a listener whose component has been destroyed does nothing. A listener may add or
// remove listeners while a click runs: those removed are not called again, those added
// are first called by the next click. A listener that throws is a fault of the game,
// logged with its component (or the button, for a plain function) and counted by the
// engine; the other listeners are still called.
class Button final : public Component {
public:
    using ListenerId = std::uint32_t;

    ListenerId AddListener(std::function<void()> listener);
    template <class T>
    ListenerId AddListener(Ref<T> target, void (T::*method)()) {
        return AddListener(
            [target, method] {
                if (T* object = target.Get()) (object->*method)();
            },
            Ref<Object>(target));
    }
    // Returns false when no listener has that id (already removed, or never added).
    bool RemoveListener(ListenerId id);
    void RemoveAllListeners();
    std::size_t ListenerCount() const;

    // A button that is not interactable still catches the pointer but never clicks.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

    // The Image on this node, or nullptr.
    Image* TargetGraphic() const;

    // Clicks now, as the event system does: calls the listeners if interactable,
    // enabled and active. Returns whether it clicked.
    bool Click();

private:
    struct Listener {
        ListenerId id = 0;
        std::function<void()> call;
        Ref<Object> receiver;  // the component it calls, for fault lines; none for a function
        bool removed = false;  // removed during a click; dropped when the click ends
    };

    ListenerId AddListener(std::function<void()> listener, Ref<Object> receiver);

    // A deque: listeners added during a click leave the running one where it is.
    std::deque<Listener> listeners_;
    ListenerId nextId_ = 1;
    int clicking_ = 0;  // nesting depth of Click
    bool interactable_ = true;
};

}  // namespace engine
