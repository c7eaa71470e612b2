#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// Position, rotation and scale of a node, in its parent's space (local) and in the
// world, and the node hierarchy. Every node has exactly one, made with the node.
// World values are cached and recomputed lazily when the node or an ancestor moves.
// Rotations are quaternions; Euler angles are degrees with R = Ry * Rx * Rz and read
// back in [0, 360).
class Transform final : public Component {
public:
    // Local space (relative to the parent; the world for a root).
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& rotation);
    Vec3 LocalEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale);
    void SetLocalPositionAndRotation(Vec3 position, Quat rotation);

    // World space.
    Vec3 Position() const;
    void SetPosition(Vec3 position);
    Quat Rotation() const;
    void SetRotation(Quat rotation);
    Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
    // World scale as far as a scale vector can express it (exact unless a rotated
    // parent's non-uniform scale skews this node).
    Vec3 LossyScale() const;

    // World axes of the node: +z, +x and +y rotated by the world rotation.
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

    const Mat4& LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;
    // Local point -> world point (position, rotation and scale apply) and back.
    Vec3 TransformPoint(Vec3 point) const;
    Vec3 InverseTransformPoint(Vec3 point) const;
    // Direction: rotation only. Vector: rotation and scale, no position.
    Vec3 TransformDirection(Vec3 direction) const { return Rotation() * direction; }
    Vec3 InverseTransformDirection(Vec3 direction) const;
    Vec3 TransformVector(Vec3 vector) const;
    Vec3 InverseTransformVector(Vec3 vector) const;

    // Hierarchy. SetParent keeps the world pose by default; with worldPositionStays
    // false the local values are kept and the world pose follows the new parent.
    // nullptr makes the node a root. A parent in another scene or below the node
    // itself is refused (asserted).
    Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    Transform& Child(std::size_t index) const { return *children_[index]; }
    int SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    // A descendant by a path of names separated by '/', relative to this transform
    // ("Arm/Hand"); nullptr when absent. An empty path is this transform.
    Transform* Find(std::string_view path);

    // Grows by one on every change of this node's local pose or parent; renderers and
    // physics compare it to skip work.
    std::uint64_t LocalVersion() const { return version_; }

private:
    friend class Node;
    friend class Scene;

    void NoteChanged();  // a local pose or parent change: this version and the scene's
    void MarkWorldDirty();
    void UpdateWorld() const;
    void DetachFromParent();

    Vec3 localPosition_{0.0f};
    Quat localRotation_ = kIdentityQuat;
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;        // owned by the scene; cleared before it goes
    std::vector<Transform*> children_;   // in order; owned by the scene
    std::uint64_t version_ = 0;

    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_ = kIdentityQuat;
    mutable bool worldDirty_ = true;
};

}  // namespace engine
