/*
 * Ties each object to a numbered slot so that handles can be checked later. Registering reuses the
 * most recently freed slot, or appends one, and copies its index and generation into the object.
 * Whichever of object and registry dies first clears the link, so neither follows a dangling
 * pointer.
 */
#include "engine/scene/Object.h"

#include <cassert>

namespace engine {

Object::~Object() {
    if (registry_ != nullptr) registry_->Unregister(*this);
}

ObjectRegistry::~ObjectRegistry() {
    for (Slot& slot : slots_) {
        if (slot.object != nullptr) slot.object->registry_ = nullptr;
    }
}

void ObjectRegistry::Register(Object& object) {
    assert(object.registry_ == nullptr && "an object is registered once");
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = &object;
    object.registry_ = this;
    object.index_ = index;
    object.generation_ = slots_[index].generation;
}

void ObjectRegistry::Unregister(Object& object) {
    assert(object.registry_ == this);
    Slot& slot = slots_[object.index_];
    slot.object = nullptr;
    // A handle made at generation 1 stops matching at 2, even once the slot is reused.
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;  // generation 0 is reserved for "none"
    free_.push_back(object.index_);
    object.registry_ = nullptr;
}

}  // namespace engine
