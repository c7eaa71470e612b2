#pragma once

#include "engine/scene/Component.h"

namespace engine {

class PhysicsBodies;
class PhysicsWorld;
class Rigidbody;

enum class ColliderShape { Box, Sphere, Mesh };

// Base of the shapes the physics world knows (BoxCollider, SphereCollider,
// MeshCollider). A collider takes part while it is enabled and its node is active in
// the hierarchy; disabling it, hiding its node or destroying the node takes it out at
// once (casts stop hitting it, and every trigger overlap it had ends with the leave
// hook).
//
// It belongs to the enabled Rigidbody on its node or on the nearest ancestor that has
// one, and moves with that body; without one it is static and follows its node. The
// node's world scale (lossy scale) applies to the shape.
//
// A trigger collider pushes nothing and is pushed by nothing. When another collider
// starts or stops overlapping it, every enabled component on both nodes gets
// OnTriggerEnter / OnTriggerExit with the other collider, once per start and end of
// the overlap, after the physics step. Such a pair needs a Rigidbody (kinematic or
// not) on at least one side; two colliders of the same body never pair.
class Collider : public Component {
public:
    ~Collider() override;

    ColliderShape Shape() const { return shape_; }

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    // The body this collider moves with, or nullptr (static, or not taking part).
    Rigidbody* AttachedRigidbody() const;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}
    // Subclasses call this after their geometry changed, to rebuild the shape.
    void GeometryChanged();

private:
    friend class PhysicsWorld;
    friend class PhysicsBodies;

    ColliderShape shape_;
    bool isTrigger_ = false;
    int slot_ = -1;  // the world's record of this collider while it takes part
};

}  // namespace engine
