/*
 * Ties a collider's life to the physics world: enabling adds it, disabling removes it, and changes
 * are forwarded while slot_ is not negative.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"

namespace engine {

Collider::~Collider() = default;

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    GeometryChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (slot_ < 0) return nullptr;
    const PhysicsWorld* world = GetEngine().FindSystem<PhysicsWorld>();
    return world != nullptr ? world->BodyOf(*this) : nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld::Of(GetEngine()).AddCollider(*this);
}

void Collider::OnDisable() {
    if (slot_ < 0) return;
    // Uses a lookup, not Of, so shutting down never creates a world.
    if (PhysicsWorld* world = GetEngine().FindSystem<PhysicsWorld>()) world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    // No slot_ test here, so the world also hears about colliders that were disabled before
    // destruction.
    if (PhysicsWorld* world = GetEngine().FindSystem<PhysicsWorld>()) {
        world->ColliderDestroyed(*this);
    }
}

void Collider::GeometryChanged() {
    if (slot_ < 0) return;
    if (PhysicsWorld* world = GetEngine().FindSystem<PhysicsWorld>()) world->ColliderChanged(*this);
}

}  // namespace engine
