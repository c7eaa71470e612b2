/*
 * Prepares a find's look once, when it is created, and later answers which holder carries it.
 * OnCreate reads the stage list while it is still whole: the manager later erases entries from the
 * front, so the fixed positions 1 to 3 mean mud, dirt and patina only at that time. CurrentParent
 * reads the same list at the moment of the call, so its answer moves on as entries are dropped.
 */
#include "game/flow/CollectableObject.h"

#include <cstddef>
#include <string>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PropertyId.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "game/flow/Manager.h"

namespace game {
namespace {

// Positions of the stage list that decide the look of a new find.
constexpr std::size_t kMudEntry = 1;
constexpr std::size_t kDirtEntry = 2;    // the second material: the dirt the washing erases
constexpr std::size_t kPatinaEntry = 3;  // the first material: what the electrolysis fades

bool Disabled(const std::vector<CollectableObject::StageData>& stages, std::size_t entry) {
    return entry < stages.size() && !stages[entry].stageEnabled;
}

}  // namespace

engine::Ref<engine::Transform> CollectableObject::CurrentParent() const {
    const Manager* manager = Manager::Instance(GetEngine());
    const int index = manager != nullptr ? manager->startStageIndex : 0;
    // The sign is tested before the cast because -1 as a size_t would be a huge number. Index 2 in
    // a list of two entries gives an empty reference.
    if (index < 0 || static_cast<std::size_t>(index) >= stages.size()) return {};
    return stages[static_cast<std::size_t>(index)].stageParentTransform;
}

void CollectableObject::OnCreate() {
    boxCollider = GetNode().GetComponent<engine::BoxCollider>();
    meshCollider = GetNode().GetComponent<engine::MeshCollider>();

    if (Disabled(stages, kMudEntry)) {
        if (auto* shell = dynamic_cast<engine::Component*>(mud.GetObject())) {
            shell->GetNode().SetActive(false);
        }
    }

    const bool clearDirt = Disabled(stages, kDirtEntry);
    const bool clearPatina = Disabled(stages, kPatinaEntry);
    // Leaving here means a find with nothing to clear needs no MeshRenderer and logs no warning
    // about one.
    if (!clearDirt && !clearPatina) return;

    const std::string& name = GetNode().Name();
    auto* renderer = GetNode().GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        GetEngine().Log().Warning("find '" + name +
                                  "': no MeshRenderer on its node, so the look of its "
                                  "disabled stages is left as authored");
        return;
    }
    const std::vector<engine::MaterialPtr>& materials = renderer->Materials();
    const auto clear = [&](std::size_t slot, const char* stage) {
        if (slot < materials.size() && materials[slot] != nullptr) {
            materials[slot]->SetColor(engine::properties::kColor, engine::Color::Clear());
            return;
        }
        GetEngine().Log().Warning("find '" + name + "': MeshRenderer has no material " +
                                  std::to_string(slot) + " to clear for its disabled " + stage +
                                  " stage (stages[" +
                                  std::to_string(slot == 1 ? kDirtEntry : kPatinaEntry) + "])");
    };
    // Slots run opposite to the list: entry 2 clears material 1 and entry 3 clears material 0.
    if (clearDirt) clear(1, "washing");
    if (clearPatina) clear(0, "electrolysis");
}

}  // namespace game
