#include "game/stages/ElectrolyseCollision.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "game/stages/Electrolyzing.h"

namespace game {
namespace {

// The stage when `other` is a find and the stage is working one, else nullptr.
Electrolyzing* Listening(const engine::Ref<Electrolyzing>& stage, const engine::Collider& other) {
    Electrolyzing* electrolyzing = stage.Get();
    if (electrolyzing == nullptr || !electrolyzing->Busy()) return nullptr;
    return other.GetNode().CompareTag(ElectrolyseCollision::kFindTag) ? electrolyzing : nullptr;
}

}  // namespace

void ElectrolyseCollision::OnTriggerEnter(engine::Collider& other) {
    if (Electrolyzing* stage = Listening(electrolyzing, other)) stage->StartElectrolyze();
}

void ElectrolyseCollision::OnTriggerExit(engine::Collider& other) {
    if (Electrolyzing* stage = Listening(electrolyzing, other)) stage->StopElectrolyze();
}

}  // namespace game
