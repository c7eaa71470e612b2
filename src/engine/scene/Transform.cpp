/*
 * Keeps a tree of local poses and works out world poses on demand. Local setters and SetParent
 * raise the change counters and mark the transform and its descendants dirty; a world read then
 * goes through UpdateWorld, which refreshes the ancestors first and caches the matrix and
 * rotation. World setters convert their argument into the parent's space and hand it to the local
 * setters.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// How far the squared length of a rotation may be from 1 for it to count as unit length
// and be kept as it is: a few float roundings (a product of two unit rotations stays
// well inside), far below anything a rotation could show.
constexpr float kUnitLengthSquaredTolerance = 1e-5f;

// Unit quaternion, or the identity for a zero (or non-finite) one. One that is already
// unit length is returned untouched.
Quat Normalized(const Quat& q) {
    // Component by component: the quaternion comes in two registers, and a vector dot
    // would put it back together through memory.
    const float len2 = (q.x * q.x + q.y * q.y) + (q.z * q.z + q.w * q.w);
    if (std::abs(len2 - 1.0f) <= kUnitLengthSquaredTolerance) return q;
    // The negated comparison also catches NaN, which fails every ordered comparison; infinity
    // passes it and is caught by isfinite.
    if (!(len2 > 1e-20f) || !std::isfinite(len2)) return kIdentityQuat;
    return q * (1.0f / std::sqrt(len2));
}

// Inverse of an affine 3x3 part that may be singular (a parent scaled to zero): a
// singular matrix gives nullopt.
bool Invertible(const glm::mat3& m) { return std::abs(glm::determinant(m)) > 1e-12f; }

Vec3 Diagonal(const glm::mat3& m) { return {m[0][0], m[1][1], m[2][2]}; }

}  // namespace

void Transform::NoteChanged() {
    ++version_;
    ++GetNode().GetScene().poseVersion_;
}

void Transform::MarkWorldDirty() {
    // This relies on UpdateWorld refreshing ancestors before the transform itself, so a clean
    // transform does not sit below a dirty one.
    if (worldDirty_) return;  // descendants of a dirty transform are dirty already
    worldDirty_ = true;
    for (Transform* child : children_) child->MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
    // (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    local = glm::scale(local, localScale_);
    if (parent_ != nullptr) {
        parent_->UpdateWorld();
        world_ = parent_->world_ * local;
        // Rotation is carried apart from the matrix, so scale need not be stripped out of it;
        // normalizing at each level keeps rounding error from building up down a deep hierarchy.
        worldRotation_ = Normalized(parent_->worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
}

void Transform::SetLocalPosition(Vec3 position) {
    localPosition_ = position;
    NoteChanged();
    MarkWorldDirty();
}

void Transform::SetLocalRotation(const Quat& rotation) {
    localRotation_ = Normalized(rotation);
    NoteChanged();
    MarkWorldDirty();
}

void Transform::SetLocalScale(Vec3 scale) {
    localScale_ = scale;
    NoteChanged();
    MarkWorldDirty();
}

void Transform::SetLocalPositionAndRotation(Vec3 position, Quat rotation) {
    localPosition_ = position;
    localRotation_ = Normalized(rotation);
    NoteChanged();
    MarkWorldDirty();
}

const Mat4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return world_;
}

Mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vec3 Transform::Position() const {
    UpdateWorld();
    return Vec3(world_[3]);
}

void Transform::SetPosition(Vec3 position) {
    if (parent_ == nullptr) {
        SetLocalPosition(position);
        return;
    }
    const Mat4& parentWorld = parent_->LocalToWorldMatrix();
    const glm::mat3 parentRS(parentWorld);
    const Vec3 offset = position - Vec3(parentWorld[3]);
    if (Invertible(parentRS)) {
        // For an unrotated parent at x = 10 with scale 2, a target of x = 16 gives an offset of 6
        // and a local x of 3.
        SetLocalPosition(glm::inverse(parentRS) * offset);
    } else {
        // A parent scaled to nothing: undo its rotation only.
        SetLocalPosition(glm::inverse(parent_->Rotation()) * offset);
    }
}

Quat Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(Quat rotation) {
    if (parent_ == nullptr) {
        SetLocalRotation(rotation);
        return;
    }
    SetLocalRotation(glm::inverse(parent_->Rotation()) * Normalized(rotation));
}

Vec3 Transform::LossyScale() const {
    UpdateWorld();
    const glm::mat3 rs(world_);
    // Undoing the rotation leaves the scale on the diagonal. A rotated child of a non-uniformly
    // scaled parent can also be sheared; that part lies off the diagonal and is dropped, so the
    // result is then an approximation.
    return Diagonal(glm::transpose(glm::mat3_cast(worldRotation_)) * rs);
}

Vec3 Transform::TransformPoint(Vec3 point) const {
    return Vec3(LocalToWorldMatrix() * Vec4(point, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 point) const {
    return Vec3(WorldToLocalMatrix() * Vec4(point, 1.0f));
}

Vec3 Transform::InverseTransformDirection(Vec3 direction) const {
    return glm::inverse(Rotation()) * direction;
}

Vec3 Transform::TransformVector(Vec3 vector) const {
    return glm::mat3(LocalToWorldMatrix()) * vector;
}

Vec3 Transform::InverseTransformVector(Vec3 vector) const {
    const glm::mat3 rs(LocalToWorldMatrix());
    // A singular matrix has no inverse, so the result is zero instead of infinities or NaN.
    return Invertible(rs) ? glm::inverse(rs) * vector : Vec3(0.0f);
}

// Only unlinks the two sides; pose, change counters and dirty flag are left to the caller. The
// erase needs the parent to list this child, since erasing end() is undefined.
void Transform::DetachFromParent() {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    assert((parent == nullptr || !parent->IsChildOf(*this)) && "a node cannot go below itself");
    assert((parent == nullptr || &parent->GetNode().GetScene() == &GetNode().GetScene()));
    // Keeps the tree free of cycles where asserts are compiled out: the call then changes nothing.
    // IsChildOf counts the transform itself, so making it its own parent ends here too.
    if (parent != nullptr && parent->IsChildOf(*this)) return;

    // Copied while the old parent still applies, because the cached world values are recomputed
    // under the new one.
    const glm::mat3 worldRS(LocalToWorldMatrix());
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();

    DetachFromParent();
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    GetNode().GetScene().NoteStructureChange();

    if (worldPositionStays) {
        if (parent_ == nullptr) {
            localPosition_ = worldPosition;
            localRotation_ = worldRotation;
            localScale_ = Diagonal(glm::transpose(glm::mat3_cast(worldRotation)) * worldRS);
        } else {
            const Mat4& parentWorld = parent_->LocalToWorldMatrix();
            const glm::mat3 parentRS(parentWorld);
            localRotation_ = Normalized(glm::inverse(parent_->Rotation()) * worldRotation);
            const Vec3 offset = worldPosition - Vec3(parentWorld[3]);
            if (Invertible(parentRS)) {
                const glm::mat3 inverseParent = glm::inverse(parentRS);
                localPosition_ = inverseParent * offset;
                const glm::mat3 localRS = inverseParent * worldRS;
                // The scale left after removing the parent's: world scale 6 under an unrotated
                // parent of scale 2 gives 3.
                localScale_ = Diagonal(glm::transpose(glm::mat3_cast(localRotation_)) * localRS);
            } else {
                // localScale_ keeps its value, as a parent scale of zero cannot be divided out.
                localPosition_ = glm::inverse(parent_->Rotation()) * offset;
            }
        }
    }
    NoteChanged();
    worldDirty_ = false;  // force the walk below to reach every descendant
    MarkWorldDirty();
    GetNode().RefreshActiveInHierarchy();
}

int Transform::SiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

// Walks down one name per step and returns this transform for an empty path. Empty segments are
// skipped, so "/a//b" equals "a/b". The first child with a matching name is taken without
// backtracking: if two children are called "a" and only the second has a "b", "a/b" gives nullptr.
Transform* Transform::Find(std::string_view path) {
    Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty()) continue;
        Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->GetNode().Name() == name) {
                next = child;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
    }
    return current;
}

}  // namespace engine
