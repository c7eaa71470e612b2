#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// An event that components listen to with one of their member functions. Listeners
// are called in the order they were added; each is a receiver component (held by a
// checked handle, so a destroyed receiver is skipped and later dropped) and a member
// function taking the payload.
//
// Two listeners are equal when they have the same receiver object and the same member
// function. Removing deletes every listener equal to the given one; removing one that
// is not there does nothing. A listener may add or remove listeners while the event is
// being raised: a removed listener that has not been called yet is not called, and one
// added is first called by the next raise. Raising allocates nothing. Main thread only.
template <class Payload>
class Event {
public:
    template <class Receiver, class Owner>
    requires std::derived_from<Receiver, Owner> && std::derived_from<Owner, engine::Component>
    void AddListener(Receiver& receiver, void (Owner::*handler)(Payload)) {
        Listener listener;
        listener.receiver = static_cast<engine::Component&>(static_cast<Owner&>(receiver));
        listener.binding = &kBinding<Owner>;
        listener.method = Pack(handler);
        listeners_.push_back(listener);
    }

    template <class Receiver, class Owner>
    requires std::derived_from<Receiver, Owner> && std::derived_from<Owner, engine::Component>
    void RemoveListener(Receiver& receiver, void (Owner::*handler)(Payload)) {
        const engine::Component* target =
            &static_cast<engine::Component&>(static_cast<Owner&>(receiver));
        const Method method = Pack(handler);
        for (Listener& listener : listeners_) {
            if (listener.removed || listener.binding != &kBinding<Owner>) continue;
            if (listener.receiver.Get() != target) continue;
            if (!kBinding<Owner>.equal(listener.method, method)) continue;
            listener.removed = true;
            pruneNeeded_ = true;
        }
        if (raising_ == 0) Prune();
    }

    // Calls every listener present when the raise begins, in order, skipping those
    // removed meanwhile and those whose receiver has been destroyed.
    void Invoke(Payload payload) {
        const std::size_t count = listeners_.size();
        ++raising_;
        for (std::size_t i = 0; i < count; ++i) {
            // Read by index each time: a listener added meanwhile may move the list.
            const Listener listener = listeners_[i];
            if (listener.removed) continue;
            engine::Component* receiver = listener.receiver.Get();
            if (receiver == nullptr) {
                pruneNeeded_ = true;
                continue;
            }
            listener.binding->call(*receiver, listener.method, payload);
        }
        --raising_;
        if (raising_ == 0) Prune();
    }

    // Listeners that would be called now (not removed, receiver alive).
    std::size_t ListenerCount() const {
        std::size_t count = 0;
        for (const Listener& listener : listeners_) {
            if (!listener.removed && listener.receiver) ++count;
        }
        return count;
    }

    void RemoveAllListeners() {
        for (Listener& listener : listeners_) listener.removed = true;
        pruneNeeded_ = true;
        if (raising_ == 0) Prune();
    }

private:
    // A member-function pointer of any component class, kept as its bytes.
    using Method = std::array<std::byte, sizeof(void (engine::Component::*)())>;

    // Calls and compares the stored member functions of one component class.
    struct Binding {
        void (*call)(engine::Component& receiver, const Method& method, Payload payload);
        bool (*equal)(const Method& a, const Method& b);
    };

    template <class Owner>
    using Handler = void (Owner::*)(Payload);

    template <class Owner>
    static Method Pack(Handler<Owner> handler) {
        static_assert(sizeof(Handler<Owner>) == sizeof(Method));
        Method method;
        std::memcpy(method.data(), &handler, sizeof handler);
        return method;
    }
    template <class Owner>
    static Handler<Owner> Unpack(const Method& method) {
        Handler<Owner> handler;
        std::memcpy(&handler, method.data(), sizeof handler);
        return handler;
    }

    template <class Owner>
    static constexpr Binding kBinding{
        [](engine::Component& receiver, const Method& method, Payload payload) {
            (static_cast<Owner&>(receiver).*Unpack<Owner>(method))(payload);
        },
        [](const Method& a, const Method& b) { return Unpack<Owner>(a) == Unpack<Owner>(b); },
    };

    struct Listener {
        engine::Ref<engine::Component> receiver;
        const Binding* binding = nullptr;
        Method method{};
        bool removed = false;
    };

    void Prune() {
        if (!pruneNeeded_) return;
        std::erase_if(listeners_, [](const Listener& l) { return l.removed || !l.receiver; });
        pruneNeeded_ = false;
    }

    std::vector<Listener> listeners_;
    int raising_ = 0;
    bool pruneNeeded_ = false;
};

}  // namespace game
