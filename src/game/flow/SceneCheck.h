#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class Engine;
}

namespace game {

class CollectableObject;
class Manager;
class Progress;

// Looks over the loaded scene for the faults that would break play later, and returns
// one line per fault, each naming the object and the field (and the find, for a find's
// faults). Every line is also written to the engine's log as an error. An empty result
// means the scene is sound. The manager runs it before play starts and does not start
// play on any fault; the app and tests may call it at any time after the creation hooks.
//
// It checks: one of each scene-wide service (Manager, InputPanel, AnalyticsManager);
// the manager's flashImage, moneyText and moneyParentTransform; a throwing, a scraping
// and a trading controller at progresses 0, 1 and 4; startStageIndex naming a
// controller and startObjectIndex naming a find; every find's stage list holding at
// least four entries, each stageIndex naming a controller in progresses. Then every
// controller in progresses adds its own checks (Progress::CheckScene), and last every
// component of the scene that is SceneChecked, on shown and hidden nodes alike.
std::vector<std::string> CheckScene(engine::Engine& engine);

// For the controllers' own checks: the positions of `find`'s stage list that
// `controller` will run, in order. Entry 0 runs first whatever its flag (the manager drops
// it when its stage ends); later entries run when enabled. An entry is the controller's
// when its stageIndex names a slot of manager.progresses that holds it.
std::vector<std::size_t> EntriesRunBy(const Manager& manager, const CollectableObject& find,
                                      const Progress& controller);

// The entry that runs just before entry `entry` of `find`'s list: the nearest earlier
// one that is enabled, or entry 0. `entry` must be at least 1.
std::size_t EntryBefore(const CollectableObject& find, std::size_t entry);

// For the controllers' own checks: adds "<what> is not set" to `faults` when `ref` reads
// as none, and returns whether it is set.
template <class T>
bool RequireSet(const engine::Ref<T>& ref, const std::string& what,
                std::vector<std::string>& faults) {
    if (ref) return true;
    faults.push_back(what + " is not set");
    return false;
}

// Scene content outside Manager.progresses that has checks of its own (the scenery, the
// fishing line and the chain that carries it): such a component derives from this beside
// engine::Component.
class SceneChecked {
public:
    virtual ~SceneChecked() = default;
    // Adds one line per fault, naming the node and the field. Runs after the creation
    // hooks of the scene, before play starts.
    virtual void CheckScene(std::vector<std::string>& faults) const = 0;
};

}  // namespace game
