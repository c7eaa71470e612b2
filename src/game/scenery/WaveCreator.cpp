/*
 * Starts an endless texture drift on a water surface and stops it when the component goes. OnStart
 * picks the target and keeps the tween's handle in drift_, OnDestroy kills the tween through it,
 * and CheckScene reports a node that has no material to drift.
 */
#include "game/scenery/WaveCreator.h"

#include "engine/graphics/GraphicsTweens.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"

namespace game {

void WaveCreator::OnStart() {
    auto* renderer = GetNode().GetComponent<engine::MeshRenderer>();
    waterMaterial = renderer != nullptr ? renderer->Material() : nullptr;
    // Both values are drawn before the material is tested, so the generator advances by two draws
    // even on a node without one.
    const float x = GetEngine().Rng().Range(-kDriftRange, kDriftRange);
    const float y = GetEngine().Rng().Range(-kDriftRange, kDriftRange);
    driftTarget_ = {x, y};
    if (waterMaterial == nullptr) return;  // the scene check names it
    drift_ = engine::tweens::TextureOffset(*this, waterMaterial, driftTarget_, kDriftSeconds)
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

void WaveCreator::OnDestroy() {
    // The endless drift would otherwise wait for its next update to find this gone.
    drift_.Kill();
}

void WaveCreator::CheckScene(std::vector<std::string>& faults) const {
    const auto* renderer = GetNode().GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr || renderer->SharedMaterials().empty() ||
        renderer->SharedMaterials().front() == nullptr) {
        faults.push_back("WaveCreator '" + GetNode().Name() +
                         "': no MeshRenderer with a material on its node to drift");
    }
}

}  // namespace game
