/*
 * Holds a body's settings and gathers what game code asks of it until the physics step. Changes to
 * mass, mode or gravity use are passed to the world at once through Notify, while velocities and
 * forces wait in fields that the world reads. A slot_ of 0 or more means that the world has a
 * record of the body.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void Rigidbody::SetMass(float kilograms) {
    if (!(std::isfinite(kilograms) && kilograms > 0.0f)) {
        GetEngine().Log().Warning("Rigidbody on '" + GetNode().Name() + "': mass " +
                                  std::to_string(kilograms) +
                                  " is not a positive number; it stays " + std::to_string(mass_));
        return;
    }
    if (kilograms == mass_) return;
    mass_ = kilograms;
    Notify();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    velocity_ = angularVelocity_ = Vec3(0.0f);
    velocitySet_ = false;
    // Forces gathered in the old mode are dropped, so they cannot act after a later switch back to
    // dynamic.
    pendingForce_ = pendingTorque_ = pendingImpulse_ = pendingAngularImpulse_ = Vec3(0.0f);
    Notify();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity == useGravity_) return;
    useGravity_ = useGravity;
    Notify();
}

// Unlike a force, a velocity is stored even while the body has no slot.
void Rigidbody::SetVelocity(Vec3 metresPerSecond) {
    if (kinematic_ || !Finite(metresPerSecond)) return;
    velocity_ = metresPerSecond;
    velocitySet_ = true;
}

void Rigidbody::SetAngularVelocity(Vec3 degreesPerSecond) {
    if (kinematic_ || !Finite(degreesPerSecond)) return;
    angularVelocity_ = degreesPerSecond;
    velocitySet_ = true;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!AcceptsForces() || !Finite(force)) return;
    if (mode == ForceMode::Force) {
        pendingForce_ += force;
    } else {
        pendingImpulse_ += force;
    }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!AcceptsForces() || !Finite(torque)) return;
    if (mode == ForceMode::Force) {
        pendingTorque_ += torque;
    } else {
        pendingAngularImpulse_ += torque;
    }
}

bool Rigidbody::AcceptsForces() const {
    return slot_ >= 0 && !kinematic_;
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(GetEngine()).AddBody(*this);
}

void Rigidbody::OnDisable() {
    // Cleared before the slot test, so nothing queued earlier acts once the body is enabled again.
    pendingForce_ = pendingTorque_ = pendingImpulse_ = pendingAngularImpulse_ = Vec3(0.0f);
    if (slot_ < 0) return;
    // FindSystem and not Of, so that disabling a body never creates a world.
    if (PhysicsWorld* world = GetEngine().FindSystem<PhysicsWorld>()) world->RemoveBody(*this);
}

void Rigidbody::Notify() {
    // Without a record there is nothing to update; the new value simply stays in its field.
    if (slot_ < 0) return;
    if (PhysicsWorld* world = GetEngine().FindSystem<PhysicsWorld>()) world->BodyChanged(*this);
}

}  // namespace engine
