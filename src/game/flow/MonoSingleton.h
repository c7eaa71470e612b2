#pragma once

#include <memory>

#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace game {

// Base of the three scene-wide services (Manager, InputPanel, AnalyticsManager). Each
// gets its one instance from the loaded scene on first use; none is ever created, so
// the scene must hold one component of each type.
//
// Instance(engine) returns the cached instance while it is alive in that engine's
// scene. Otherwise (nothing cached yet, the cached one destroyed with a reloaded
// scene, or cached from another engine, which may be gone) it searches the scene for
// the first active and enabled T in creation order and caches it; nullptr when the
// scene has none. The first access that finds an instance runs its Initialize() and then
// sets `initialized`; an access from inside that Initialize (directly or through other
// code) returns the instance without running it again, and reads `initialized` as still
// false. An Initialize that throws leaves `initialized` false, so the next access runs
// it again. Main thread only.
template <class T>
class MonoSingleton : public engine::Component {
public:
    // The cache of T's instance: the handle and the life token of the object registry
    // it belongs to. A token that is not the asking engine's reads as nothing cached,
    // so the handle is never resolved against a registry that has gone.
    struct Cache {
        engine::Ref<T> component;
        std::weak_ptr<const void> registryLife;
    };
    static inline Cache instance;

    // Set once Initialize has returned for this instance.
    bool initialized = false;

    static T* Instance(engine::Engine& engine);

    // Runs on the first Instance access that finds this component; empty by default.
    virtual void Initialize() {}

protected:
    MonoSingleton() = default;

private:
    bool initializing_ = false;  // inside Initialize: a nested access must not run it again
};

template <class T>
T* MonoSingleton<T>::Instance(engine::Engine& engine) {
    const std::weak_ptr<const void> life = engine.Registry().LifeToken();
    const bool sameRegistry =
        !instance.registryLife.owner_before(life) && !life.owner_before(instance.registryLife);
    T* found = sameRegistry ? instance.component.Get() : nullptr;
    if (found == nullptr) {
        found = engine.GetScene().template FindFirst<T>();
        instance.component = found;
        instance.registryLife = found != nullptr ? life : std::weak_ptr<const void>();
    }
    if (found != nullptr && !found->initialized && !found->initializing_) {
        struct Guard {
            bool& flag;
            ~Guard() { flag = false; }
        } guard{found->initializing_};
        found->initializing_ = true;
        found->Initialize();
        found->initialized = true;
    }
    return found;
}

}  // namespace game
