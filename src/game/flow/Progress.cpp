/*
 * Supplies the defaults that stage controllers inherit and the shared way of placing a find on a
 * stage. Activate and CheckScene do nothing here, so a controller overrides what it needs.
 * PresentFind depends on the find's stage list through CurrentParent, so it has to run while entry
 * 0 is still the stage being presented.
 */
#include "game/flow/Progress.h"

#include <cstddef>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/SceneCheck.h"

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

std::optional<Progress::HandOver> Progress::HandOverSpot(const CollectableObject& /*find*/) const {
    engine::Transform* parent = objectParent.Get();
    if (parent == nullptr) return std::nullopt;
    return HandOver{objectParent, parent->Position()};
}

void Progress::PresentFind(CollectableObject& find) const {
    engine::Transform* table = objectParent.Get();
    if (table == nullptr) return;
    engine::Transform& node = find.GetTransform();
    engine::Transform* holder = find.CurrentParent().Get();
    // A node cannot be its own parent, so a holder that is the find itself is treated as no
    // holder.
    if (holder == nullptr || holder == &node) {
        node.SetParent(table);
        node.SetLocalPositionAndRotation(engine::Vec3(0.0f), engine::kIdentityQuat);
        return;
    }
    // Detaching the holder first matters when it lies below the find: parenting the find to its
    // own descendant would form a loop.
    holder->SetParent(nullptr);
    node.SetParent(holder);
    holder->SetParent(table);
    holder->SetLocalPosition(engine::Vec3(0.0f));
    holder->SetLocalEulerAngles(engine::Vec3(0.0f));
}

// Entry 0 counts even when its flag is off, as EntriesRunBy decides.
bool Progress::Works(const Manager& manager, const CollectableObject& find) const {
    return !EntriesRunBy(manager, find, *this).empty();
}

}  // namespace game
