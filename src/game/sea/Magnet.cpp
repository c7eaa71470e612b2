/*
 * Moves the magnet in two ways: by physics after Throw, then by direct positioning along a path of
 * points. OnTriggerEnter sorts contacts by node tag and passes them to the throwing stage, which
 * later calls back to pull the magnet in. PrepareForPull has to come before PullMagnet and
 * AutoPullMagnet, since both read the points it puts in movePositions.
 */
#include "game/sea/Magnet.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/sea/Throwing.h"
#include "game/util/Extensions.h"

namespace game {
namespace {

constexpr const char* kSeaTag = "Sea";
constexpr const char* kObjectTag = "Object";

// The throwing stage at Manager.progresses[0], or nullptr.
Throwing* ThrowingStage(engine::Engine& engine) {
    Manager* manager = Manager::Instance(engine);
    if (manager == nullptr || manager->progresses.empty()) return nullptr;
    return dynamic_cast<Throwing*>(manager->progresses.front().Get());
}

}  // namespace

engine::Rigidbody* Magnet::Body() {
    // Fetched on demand, so Throw and PrepareForPull also work when they run before OnStart.
    if (!rigidbody) rigidbody = GetNode().GetComponent<engine::Rigidbody>();
    return rigidbody.Get();
}

void Magnet::OnStart() {
    rigidbody = GetNode().GetComponent<engine::Rigidbody>();
}

void Magnet::Throw(engine::Vec2 force) {
    Extensions::BuzzMedium(*this);
    GetEngine().Sound().Play(engine::SoundCue::Throw);
    if (engine::Node* trail = trailObject.Get()) Extensions::Show(*trail);
    GetTransform().SetParent(nullptr);
    // The throw has no depth of its own, so y feeds z as well: power (1, 1, 2) and a throw of
    // (100, 800) give (100, 800, 1600).
    const engine::Vec3 push(power.x * force.x, power.y * force.y, power.z * force.y);
    if (engine::Rigidbody* body = Body()) {
        // A kinematic body does not respond to forces, so this comes before AddForce and
        // AddTorque.
        body->SetKinematic(false);
        body->AddForce(push, engine::ForceMode::Force);
        body->AddTorque(push, engine::ForceMode::Force);
    }
}

void Magnet::OnTriggerEnter(engine::Collider& other) {
    const engine::Node& node = other.GetNode();
    if (node.CompareTag(kSeaTag)) {
        if (Throwing* throwing = ThrowingStage(GetEngine())) {
            throwing->MagnetTouchedWater(GetTransform().Position());
        }
    } else if (node.CompareTag(kObjectTag)) {
        CollectableObject* find = node.GetComponent<CollectableObject>();
        if (find == nullptr) return;
        if (Throwing* throwing = ThrowingStage(GetEngine())) throwing->MagnetCaughtObject(*find);
    }
}

void Magnet::PrepareForPull(engine::Vec3 endPosition) {
    movePositions.clear();
    movePositions.push_back(endPosition);
    movePositions.push_back(midPosition);
    movePositions.push_back(startPosition);
    Extensions::SetRotation(*this, engine::kIdentityQuat);
    if (engine::Rigidbody* body = Body()) body->SetKinematic(true);
}

void Magnet::MoveAlong(std::size_t leg, float currentProgress) {
    // Leg n runs from point n to point n + 1, so leg 1 needs three points; with an empty path
    // nothing moves.
    if (movePositions.size() < leg + 2) return;
    float t = currentProgress;
    if (!(t >= 0.0f)) t = 0.0f;  // below 0, or NaN
    if (t > 1.0f) t = 1.0f;
    const engine::Vec3 from = movePositions[leg];
    const engine::Vec3 to = movePositions[leg + 1];
    // Weighted form: exactly `from` at 0 and exactly `to` at 1.
    GetTransform().SetPosition(from * (1.0f - t) + to * t);
}

void Magnet::PullMagnet(float currentProgress) {
    MoveAlong(0, currentProgress);
}

void Magnet::AutoPullMagnet(float currentProgress) {
    MoveAlong(1, currentProgress);
}

}  // namespace game
