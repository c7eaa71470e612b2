#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsBodies;
class PhysicsWorld;

// How AddForce and AddTorque act.
enum class ForceMode {
    // A continuous force in newtons (a torque in newton metres) acting over the next
    // physics step only: the velocity changes by F / mass times the step's length
    // (the angular velocity by the inverse inertia times the torque times the step's
    // length). Forces added before one step add up.
    Force,
    // An impulse in newton seconds (newton metre seconds): the velocity changes by
    // J / mass, taking effect at the next physics step.
    Impulse,
};

// A physics body: makes its node, and the colliders on the node and its descendants,
// move under the simulation. The node's colliders (and those of descendants that have
// no body of their own nearer to them) give its shape; a body with no enabled solid
// collider still falls and turns, with the inertia of a small solid sphere of its
// mass, but touches nothing.
//
// A dynamic body writes its pose to its node after every physics step; moving the node
// from game code teleports the body there (its velocity is kept). A kinematic body is
// not simulated: it follows its node, however the node is moved (game code, tweens,
// animation), and pushes dynamic bodies it meets. Forces on a kinematic body, or on
// one that is disabled or hidden, are ignored.
//
// Units: kilograms, metres, seconds; angular velocities in degrees per second, about
// world axes. The world's gravity is (0, -9.81, 0) m/s^2.
class Rigidbody final : public Component {
public:
    float Mass() const { return mass_; }
    // Kilograms, more than 0. Anything else is reported and ignored.
    void SetMass(float kilograms);

    bool IsKinematic() const { return kinematic_; }
    // Switching either way starts the body from rest.
    void SetKinematic(bool kinematic);

    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);

    // Velocity of the body's centre of mass in metres per second, as of the last
    // physics step (or as last set). Zero for a kinematic body.
    Vec3 Velocity() const { return velocity_; }
    void SetVelocity(Vec3 metresPerSecond);
    // Degrees per second about world axes.
    Vec3 AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vec3 degreesPerSecond);

    // World-axis force (newtons) or impulse (newton seconds) through the centre of mass.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // World-axis torque (newton metres) or angular impulse (newton metre seconds).
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    friend class PhysicsBodies;

    bool AcceptsForces() const;
    void Notify();

    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};  // degrees per second
    bool velocitySet_ = false;    // game code set a velocity since the last step
    // Accumulated until the next physics step, then applied and cleared.
    Vec3 pendingForce_{0.0f};
    Vec3 pendingTorque_{0.0f};
    Vec3 pendingImpulse_{0.0f};
    Vec3 pendingAngularImpulse_{0.0f};
    int slot_ = -1;  // the world's record of this body while it is enabled and active
};

}  // namespace engine
