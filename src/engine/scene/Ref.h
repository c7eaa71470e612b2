#pragma once

#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "engine/scene/Object.h"

namespace engine {

// A checked handle to a scene node or component. It reads as none (null) once its
// target has been destroyed and can never reach freed memory. Every field that names
// another object holds one of these, never a raw pointer.
//
// Equality compares what the handles resolve to now: two handles to destroyed objects
// are equal (both none), and a handle to a destroyed object equals nullptr.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): none
    Ref(T* object) { Assign(object); }  // NOLINT(google-explicit-constructor)
    Ref(T& object) { Assign(&object); }  // NOLINT(google-explicit-constructor)

    template <class U>
        requires std::derived_from<U, T>
    Ref(const Ref<U>& other) {  // NOLINT(google-explicit-constructor)
        registry_ = other.registry_;
        index_ = other.index_;
        generation_ = other.generation_;
    }

    // The object, or nullptr once it has been destroyed (or for none).
    T* Get() const {
        if (registry_ == nullptr) return nullptr;
        return static_cast<T*>(registry_->Resolve(index_, generation_));
    }
    // The target as a plain Object (nullptr for none). Works where T is only declared,
    // so a component can act on a referenced node through the Object it resolves to.
    Object* GetObject() const {
        if (registry_ == nullptr) return nullptr;
        return registry_->Resolve(index_, generation_);
    }
    explicit operator bool() const { return GetObject() != nullptr; }
    T* operator->() const {
        T* object = Get();
        assert(object != nullptr && "dereferencing a Ref that reads as none");
        return object;
    }
    T& operator*() const { return *operator->(); }
    void Reset() { *this = Ref(); }

    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        return static_cast<const void*>(a.Get()) == static_cast<const void*>(b.Get());
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    template <class U>
    friend class Ref;

    void Assign(T* object) {
        if (object == nullptr) return;
        const Object* base = object;
        registry_ = base->registry_;
        index_ = base->index_;
        generation_ = base->generation_;
    }

    const ObjectRegistry* registry_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A handle of a derived type, or none when the object is not of that type.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.Get()));
}

}  // namespace engine
