/*
 * Gives a customer a new look by picking an idle animation and showing one variant from each of
 * three lists.
 */
#include "game/trading/Customer.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "game/util/Extensions.h"

namespace game {
namespace {

void HideAll(const std::vector<engine::Ref<engine::Node>>& variants) {
    for (const engine::Ref<engine::Node>& variant : variants) {
        if (engine::Node* node = variant.Get()) Extensions::Hide(*node);
    }
}

void ShowOne(engine::Random& random, const std::vector<engine::Ref<engine::Node>>& variants) {
    const int index = random.Range(0, static_cast<int>(variants.size()));
    // For an empty list the size is 0, so whatever index was drawn is rejected and nothing is
    // shown.
    if (index < 0 || static_cast<std::size_t>(index) >= variants.size()) return;
    if (engine::Node* node = variants[static_cast<std::size_t>(index)].Get()) {
        Extensions::Show(*node);
    }
}

}  // namespace

void Customer::Randomise() {
    engine::Random& random = GetEngine().Rng();
    // The upper bound is exclusive, so this gives 1 or 2, hence "Idle1" or "Idle2"; it is drawn
    // even without an Animator.
    const int idle = random.Range(1, 3);
    if (auto* animator = GetNode().GetComponent<engine::Animator>()) {
        animator->Play(std::string(kIdleStatePrefix) + std::to_string(idle));
    }
    HideAll(headObjects);
    HideAll(eyeObjects);
    HideAll(sweaterObjects);
    ShowOne(random, headObjects);
    ShowOne(random, eyeObjects);
    ShowOne(random, sweaterObjects);
}

}  // namespace game
