/*
 * Collects the wiring faults of a scene before play and tells which stage-list entries a
 * controller runs. CheckScene passes one list of faults through the checks in turn; each only
 * appends, so a single run reports the faults of every check it reaches. The manager starts play
 * only when that list comes back empty, and its start then relies on the indexes verified here.
 * EntriesRunBy and EntryBefore follow the rules of Manager::NextScene: entry 0 counts whatever its
 * flag, later entries only when enabled.
 */
#include "game/flow/SceneCheck.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "game/flow/AnalyticsManager.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/Progress.h"
#include "game/input/InputPanel.h"

namespace game {
namespace {

constexpr const char* kPrefix = "scene check: ";
// Covers entries 0 to 3, the running stage and the three positions from which
// CollectableObject::OnCreate takes the find's look.
constexpr std::size_t kMinimumStages = 4;

struct FixedPosition {
    std::size_t index;
    StageRole role;
};
constexpr FixedPosition kFixedPositions[] = {
    {0, StageRole::Throwing},
    {1, StageRole::Scraping},
    {4, StageRole::Trading},
};

std::string Quoted(const engine::Component& component) {
    return "'" + component.GetNode().Name() + "'";
}

// A second component has to be reported because MonoSingleton would quietly use the first one in
// creation order and ignore the other.
template <class T>
void CheckService(const engine::Engine& engine, const char* name,
                  std::vector<std::string>& faults) {
    const std::size_t count = engine.GetScene().FindAll<T>().size();
    if (count == 0) {
        faults.push_back(std::string("the scene holds no ") + name +
                         " (an active, enabled component is needed)");
    } else if (count > 1) {
        faults.push_back("the scene holds " + std::to_string(count) + " " + name +
                         " components; exactly one is needed");
    }
}

// The manager skips these references without a word when they are unset, so a missing one has to
// be reported here. The celebration effects may stay unset without a fault.
void CheckReferences(const Manager& manager, std::vector<std::string>& faults) {
    if (!manager.flashImage) faults.emplace_back("Manager.flashImage is not set");
    if (!manager.moneyText) faults.emplace_back("Manager.moneyText is not set");
    if (!manager.moneyParentTransform) {
        faults.emplace_back("Manager.moneyParentTransform is not set");
    }
}

void CheckFixedPositions(const Manager& manager, std::vector<std::string>& faults) {
    for (const FixedPosition& fixed : kFixedPositions) {
        const std::string field = "Manager.progresses[" + std::to_string(fixed.index) + "]";
        const std::string wanted = std::string(" must be ") + ToString(fixed.role);
        // Position 4 needs at least five entries. A list of four yields "Manager.progresses[4]
        // must be the trading stage, but progresses has only 4 entries", and the loop moves on
        // before indexing past the end.
        if (fixed.index >= manager.progresses.size()) {
            faults.push_back(field + wanted + ", but progresses has only " +
                             std::to_string(manager.progresses.size()) + " entries");
            continue;
        }
        const Progress* controller = manager.progresses[fixed.index].Get();
        if (controller == nullptr) {
            faults.push_back(field + wanted + ", but it is not set");
        } else if (controller->Role() != fixed.role) {
            faults.push_back(field + wanted + ", but " + Quoted(*controller) + " there is " +
                             ToString(controller->Role()));
        }
    }
}

// Why `index` names no controller, or empty when it names one.
std::string ControllerFault(const Manager& manager, int index) {
    // The text is the tail of a sentence whose subject the caller supplies. Index 7 with five
    // controllers gives "is 7, outside Manager.progresses (5 entries)", which CheckStart puts
    // after "Manager.startStageIndex ".
    if (index < 0 || static_cast<std::size_t>(index) >= manager.progresses.size()) {
        return "is " + std::to_string(index) + ", outside Manager.progresses (" +
               std::to_string(manager.progresses.size()) + " entries)";
    }
    if (!manager.progresses[static_cast<std::size_t>(index)]) {
        return "is " + std::to_string(index) + ", but Manager.progresses[" + std::to_string(index) +
               "] is not set";
    }
    return {};
}

void CheckStart(const Manager& manager, std::vector<std::string>& faults) {
    if (const std::string fault = ControllerFault(manager, manager.startStageIndex);
        !fault.empty()) {
        faults.push_back("Manager.startStageIndex " + fault);
    }
    const int objectIndex = manager.startObjectIndex;
    // The manager fills objects in OnCreate, before OnStart runs this check. A scene without
    // active finds fails here even with index 0, since 0 is not below a size of 0.
    if (objectIndex < 0 || static_cast<std::size_t>(objectIndex) >= manager.objects.size()) {
        faults.push_back("Manager.startObjectIndex is " + std::to_string(objectIndex) +
                         ", outside Manager.objects (" + std::to_string(manager.objects.size()) +
                         " active finds in the scene)");
    }
}

void CheckFinds(const Manager& manager, std::vector<std::string>& faults) {
    for (const engine::Ref<CollectableObject>& ref : manager.objects) {
        const CollectableObject* find = ref.Get();
        if (find == nullptr) continue;
        const std::string name = "find " + Quoted(*find) + ": ";
        if (find->stages.size() < kMinimumStages) {
            faults.push_back(name + "stages has " + std::to_string(find->stages.size()) +
                             " entries; at least " + std::to_string(kMinimumStages) +
                             " are needed");
        }
        // Disabled entries are checked too, so a stageIndex has to be valid even on a stage that
        // is switched off.
        for (std::size_t i = 0; i < find->stages.size(); ++i) {
            const std::string fault = ControllerFault(manager, find->stages[i].stageIndex);
            if (!fault.empty()) {
                faults.push_back(name + "stages[" + std::to_string(i) + "].stageIndex " + fault);
            }
        }
    }
}

void CheckControllers(const Manager& manager, std::vector<std::string>& faults) {
    std::vector<const Progress*> seen;
    for (const engine::Ref<Progress>& ref : manager.progresses) {
        const Progress* controller = ref.Get();
        if (controller == nullptr) continue;
        // A controller placed in several slots is asked once, so its faults are not listed twice.
        if (std::find(seen.begin(), seen.end(), controller) != seen.end()) continue;
        seen.push_back(controller);
        controller->CheckScene(manager, faults);
    }
}

}  // namespace

std::vector<std::size_t> EntriesRunBy(const Manager& manager, const CollectableObject& find,
                                      const Progress& controller) {
    std::vector<std::size_t> entries;
    for (std::size_t i = 0; i < find.stages.size(); ++i) {
        const CollectableObject::StageData& stage = find.stages[i];
        // The flag of entry 0 is ignored because NextScene drops that entry without reading it.
        // For stageIndex values 0, 1, 2, 1 with the last entry disabled, the controller in slot 1
        // gets {1}.
        if (i > 0 && !stage.stageEnabled) continue;
        if (stage.stageIndex < 0 ||
            static_cast<std::size_t>(stage.stageIndex) >= manager.progresses.size()) {
            continue;
        }
        if (manager.progresses[static_cast<std::size_t>(stage.stageIndex)].Get() == &controller) {
            entries.push_back(i);
        }
    }
    return entries;
}

std::size_t EntryBefore(const CollectableObject& find, std::size_t entry) {
    // The decrement happens in the test, so the body sees entry - 1 down to 1. From entry 3 it
    // tries 2, then 1, and falls back to 0 without reading its flag; entries 0 and 1 skip the loop
    // and give 0. The entry must not exceed the size of the list.
    for (std::size_t i = entry; i-- > 1;) {
        if (find.stages[i].stageEnabled) return i;
    }
    return 0;
}

std::vector<std::string> CheckScene(engine::Engine& engine) {
    std::vector<std::string> faults;
    CheckService<Manager>(engine, "Manager", faults);
    CheckService<InputPanel>(engine, "InputPanel", faults);
    CheckService<AnalyticsManager>(engine, "AnalyticsManager", faults);

    // Without a manager only the service faults and those of the scene content are gathered. With
    // two managers, the checks run on the one Instance returns.
    if (const Manager* manager = Manager::Instance(engine)) {
        CheckReferences(*manager, faults);
        CheckFixedPositions(*manager, faults);
        CheckStart(*manager, faults);
        CheckFinds(*manager, faults);
        CheckControllers(*manager, faults);
    }
    // Inactive content is included so that parts hidden at the start are checked before a stage
    // shows them.
    engine.GetScene().ForEach<SceneChecked>(
        [&faults](const SceneChecked& content) { content.CheckScene(faults); },
        /*includeInactive=*/true);

    // The prefix is written into the list itself, so the returned faults read exactly as they were
    // logged.
    for (std::string& fault : faults) {
        fault.insert(0, kPrefix);
        engine.Log().Error(fault);
    }
    return faults;
}

}  // namespace game
