/*
 * Flings one crust piece off its find: the flag is set first so that a second call does nothing,
 * then the piece is cut loose, pushed with a random force and left to a routine that destroys its
 * node.
 */
#include "game/stages/Scrape.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace game {
namespace {

constexpr float kSideForce = 200.0f;  // newtons, either way along x
constexpr float kUpForceMin = 200.0f;
constexpr float kUpForceMax = 400.0f;
constexpr float kBackForceMin = -60.0f;  // newtons along z, towards the viewer
constexpr float kBackForceMax = -30.0f;

}  // namespace

void Scrape::Throw() {
    if (thrown_) return;
    thrown_ = true;

    if (auto* collider = GetNode().GetComponent<engine::Collider>()) collider->SetEnabled(false);
    GetTransform().SetParent(nullptr);

    engine::Random& random = GetEngine().Rng();
    const float x = random.Range(-kSideForce, kSideForce);
    const float y = random.Range(kUpForceMin, kUpForceMax);
    const float z = random.Range(kBackForceMin, kBackForceMax);
    // The body is added only after the piece has left the find, so it starts as a separate object
    // at the scene root and the force moves this piece alone.
    auto& body = GetNode().AddComponent<engine::Rigidbody>();
    body.AddForce(engine::Vec3(x, y, z), engine::ForceMode::Force);

    StartRoutine("DestroyRoutine", DestroyRoutine());
}

engine::Routine Scrape::DestroyRoutine() {
    co_await engine::WaitSeconds{kDestroySeconds};
    GetNode().Destroy();
}

}  // namespace game
