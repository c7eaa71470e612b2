/*
 * Breaks one mud piece off its find: a flag that is never cleared lets only the first call
 * through, the piece is detached and pushed with a random force, and a routine then destroys its
 * node after a delay.
 */
#include "game/stages/MudPieces.h"

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace game {
namespace {

constexpr float kSideForce = 1000.0f;  // newtons, either way along x
constexpr float kUpForce = 1000.0f;    // newtons, upwards at most
constexpr float kAwayForce = 100.0f;   // newtons, along +z at most

}  // namespace

void MudPieces::Explode() {
    if (exploded_) return;
    exploded_ = true;

    if (auto* collider = GetNode().GetComponent<engine::MeshCollider>()) {
        collider->SetEnabled(false);
    }
    // Once at the scene root, the piece no longer moves or hides with the find.
    GetTransform().SetParent(nullptr);

    engine::Random& random = GetEngine().Rng();
    const float x = random.Range(-kSideForce, kSideForce);
    const float y = random.Range(0.0f, kUpForce);
    const float z = random.Range(0.0f, kAwayForce);
    if (auto* body = GetNode().GetComponent<engine::Rigidbody>()) {
        // A kinematic body ignores forces, so this must come before AddForce.
        body->SetKinematic(false);
        body->AddForce(engine::Vec3(x, y, z), engine::ForceMode::Force);
    }

    StartRoutine("DestroyObjectRoutine", DestroyObjectRoutine());
}

engine::Routine MudPieces::DestroyObjectRoutine() {
    co_await engine::WaitSeconds{kDestroySeconds};
    GetNode().Destroy();
}

}  // namespace game
