#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class ObjectRegistry;

// Base of everything a checked handle (Ref) can name: scene nodes and components.
// An object is registered when the scene creates it and unregistered when the scene
// destroys it; from then on every Ref to it reads as none.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

protected:
    Object() = default;

private:
    friend class ObjectRegistry;
    template <class T>
    friend class Ref;

    ObjectRegistry* registry_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// Slot table behind checked handles: an index and a generation per object. A slot's
// generation grows when its object goes, so old handles to the slot no longer match.
// Owned by the Engine; every Ref must be dropped or left unused once its Engine is gone.
class ObjectRegistry {
public:
    ObjectRegistry() = default;
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;
    ~ObjectRegistry();

    void Register(Object& object);
    void Unregister(Object& object);
    Object* Resolve(std::uint32_t index, std::uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[index];
        return slot.generation == generation ? slot.object : nullptr;
    }
    std::size_t LiveCount() const { return slots_.size() - free_.size(); }
    // Expires when this registry goes. A cache that must outlive engines (a static) keeps
    // one beside its Ref and treats the Ref as none once the token has expired.
    std::weak_ptr<const void> LifeToken() const { return life_; }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace engine
