#include "game/flow/Progress.h"

#include "engine/scene/Transform.h"
#include "game/flow/CollectableObject.h"

namespace game {

const char* ToString(StageRole role) {
    switch (role) {
        case StageRole::Throwing:
            return "the throwing stage";
        case StageRole::Scraping:
            return "the scraping stage";
        case StageRole::Trading:
            return "the trading stage";
        case StageRole::Other:
            break;
    }
    return "another stage";
}

void Progress::Activate(engine::Ref<CollectableObject> /*collectableObject*/) {}

void Progress::CheckScene(const Manager& /*manager*/, std::vector<std::string>& /*faults*/) const {}

std::optional<Progress::HandOver> Progress::HandOverSpot(
    const CollectableObject& /*find*/) const {
    engine::Transform* parent = objectParent.Get();
    if (parent == nullptr) return std::nullopt;
    return HandOver{objectParent, parent->Position()};
}

void Progress::PresentObject(CollectableObject& find) const {
    engine::Transform* stand = objectParent.Get();
    if (stand == nullptr) return;
    engine::Transform* holder = find.CurrentParent().Get();
    if (holder == nullptr) {
        find.GetTransform().SetParent(stand);
        return;
    }
    holder->SetParent(nullptr);
    find.GetTransform().SetParent(holder);
    holder->SetParent(stand);
    holder->SetLocalPositionAndRotation(engine::Vec3(0.0f), engine::kIdentityQuat);
}

}  // namespace game
