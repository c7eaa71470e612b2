/*
 * Recolours the find after the electrolysis stage has run, reading the coat's alpha back from the
 * material and carrying `glow_` from frame to frame to fade the light.
 */
#include "content/scene/BathLook.h"

#include <algorithm>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "game/flow/CollectableObject.h"
#include "game/stages/Electrolyzing.h"

namespace content {

void BathLook::OnLateUpdate() {
    const game::Electrolyzing* stage = bath.Get();
    if (stage == nullptr) return;
    const engine::Node* area = stage->sceneParent.Get();
    game::CollectableObject* find = stage->currentObject.Get();
    if (area == nullptr || !area->ActiveInHierarchy() || find == nullptr) return;
    auto* renderer = find->GetNode().GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr || renderer->SharedMaterials().empty()) return;
    const float progress = stage->progress;
    if (stage->currentState == game::Electrolyzing::State::In) {
        // Held at full in the bath, so the fade starts from 1 when the find leaves it.
        glow_ = 1.0f;
        if (progress < stage->perfectProgress) return;
    } else {
        // Linear fade: a frame of 0.03 s takes 0.05 off, and max stops it at zero.
        glow_ = std::max(0.0f, glow_ - GetEngine().GetTime().deltaTime / kFadeSeconds);
    }
    engine::Material& look = *renderer->Material();
    const engine::Color coat = look.GetColor(game::Electrolyzing::colorProperty);
    if (progress < stage->perfectProgress) {
        // Taken out early: no glow was ever given, the coat stays as it is.
        return;
    }
    // Past the window the stage brings its coat back from alpha 0 to 1.
    const float over =
        progress > game::Electrolyzing::kPerfectEnd ? std::clamp(coat.a, 0.0f, 1.0f) : 0.0f;
    look.SetColor(game::Electrolyzing::colorProperty, {burnt.r, burnt.g, burnt.b, over});
    const engine::Color shine = stage->emissionColor;
    // Coat and glow trade places: with the coat back to 0.25 and `glow_` at 0.5, the share is 0.75
    // * 0.5 = 0.375.
    const float share = (1.0f - over) * glow_;
    look.SetColor(game::Electrolyzing::emissionColorProperty,
                  {shine.r * share, shine.g * share, shine.b * share, 1.0f});
}

}  // namespace content
