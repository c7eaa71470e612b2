/*
 * Builds a readable picture of the running game: saved values, running routines, the manager, and
 * the find being worked with the stages behind and ahead of it. A find's stage list loses its
 * front entries as stages finish, so Observe() copies the lists once per scene load and Read()
 * later compares copy and live list to tell what is done. Observe() has to run before stages are
 * dropped, since a late copy holds only what is left. State texts come from the component tables.
 */
#include "app/inspector/GameWatch.h"

#include <algorithm>

#include "app/inspector/ComponentFields.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Faults.h"
#include "engine/scene/Node.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/Progress.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"

namespace app::inspector {
namespace {

std::string Describe(const engine::Component& component) {
    return engine::NodePath(component.GetNode()) + " (" + ComponentTypeName(component) + ")";
}

// Gives an empty string both for a component without a table and for a table without a state
// function.
std::string StateOf(const engine::Component& component) {
    const ComponentTable* table = FindTable(component);
    return table != nullptr && table->state != nullptr ? table->state(component) : std::string();
}

}  // namespace

const char* ToString(StageStatus status) {
    switch (status) {
        case StageStatus::Done:
            return "done";
        case StageStatus::Skipped:
            return "skipped";
        case StageStatus::Current:
            return "current";
        case StageStatus::ToCome:
            return "to come";
        case StageStatus::WillBeSkipped:
            return "will be skipped";
    }
    return "?";
}

void GameWatch::Observe(engine::Engine& engine) {
    // The load count changes with each scene load, so repeated calls within one scene stop here
    // and the copies survive.
    if (engine.SceneLoadCount() == seenLoads_) return;
    seenLoads_ = engine.SceneLoadCount();
    snapshots_.clear();
    TakeSnapshots(engine);
}

void GameWatch::TakeSnapshots(engine::Engine& engine) {
    engine.GetScene().ForEach<game::CollectableObject>(
        [&](game::CollectableObject& find) {
            // The first copy of a find is kept. Replacing it on a later call would store the
            // shortened list and lose the finished stages.
            if (SnapshotOf(find) != nullptr) return;
            Snapshot snapshot;
            snapshot.find = find;
            for (const auto& stage : find.stages) {
                snapshot.stages.push_back({stage.stageName, stage.stageIndex, stage.stageEnabled});
            }
            snapshots_.push_back(std::move(snapshot));
        },
        true);
}

const GameWatch::Snapshot* GameWatch::SnapshotOf(const game::CollectableObject& find) {
    for (const Snapshot& snapshot : snapshots_) {
        // Compares addresses, so two finds with equal contents remain distinct.
        if (snapshot.find.Get() == &find) return &snapshot;
    }
    return nullptr;
}

GameView GameWatch::Read(engine::Engine& engine) {
    Observe(engine);
    TakeSnapshots(engine);  // finds made since the load
    GameView view;
    engine::ISettingsStore& settings = engine.Settings();
    view.savedStage = settings.GetInt("Stage");
    view.savedLevel = settings.GetInt("Level");
    view.savedMoney = settings.GetInt("Money");
    view.tweens = engine.Tweens().ActiveCount();

    engine.Routines().ForEachRunning([&](const engine::Component& owner, std::string_view name) {
        const std::string label = Describe(owner);
        // Routines are grouped by label, so two components of the same type at the same path share
        // one entry.
        auto found = std::find_if(view.routines.begin(), view.routines.end(),
                                  [&](const GameView::Routines& r) { return r.owner == label; });
        if (found == view.routines.end()) {
            // Inserting can move the vector's storage, so found takes the returned iterator before
            // it is used below.
            found = view.routines.insert(view.routines.end(), GameView::Routines{label, {}});
        }
        found->names.emplace_back(name);
    });

    const game::Manager* manager = engine.GetScene().FindFirst<game::Manager>();
    if (manager == nullptr) return view;
    view.hasManager = true;
    view.managerState = StateOf(*manager);
    view.money = manager->money;
    for (const auto& find : manager->objects) {
        if (find) ++view.finds;
    }

    // The find on its road: entry 0 of its list is the stage running now, so a find
    // whose entry 0 is past the throwing stage is being worked; otherwise the throwing
    // stage runs while it is out of its idle phase, with what its magnet holds.
    const game::CollectableObject* current = nullptr;
    const game::Progress* controller = nullptr;
    for (const auto& ref : manager->objects) {
        const game::CollectableObject* find = ref.Get();
        if (find == nullptr || find->stages.empty() || find->stages.front().stageIndex == 0)
            continue;
        const int index = find->stages.front().stageIndex;
        current = find;
        view.stageIndex = index;
        // An index outside progresses leaves controller null, and the stage index is then reset to
        // -1 further down.
        if (index >= 0 && static_cast<std::size_t>(index) < manager->progresses.size()) {
            controller = manager->progresses[static_cast<std::size_t>(index)].Get();
        }
        break;
    }
    if (current == nullptr && !manager->progresses.empty()) {
        // The cast gives null for an empty entry as well as for another type of controller; in
        // both cases no throw is reported.
        const auto* throwing = dynamic_cast<const game::Throwing*>(manager->progresses[0].Get());
        if (throwing != nullptr && throwing->CurrentPhase() != game::Throwing::Phase::Idle) {
            controller = throwing;
            view.stageIndex = 0;
            if (const game::Magnet* magnet = throwing->magnet.Get())
                current = magnet->currentObject.Get();
        }
    }
    if (controller != nullptr) {
        view.stage = Describe(*controller);
        view.stageState = StateOf(*controller);
    } else {
        view.stageIndex = -1;
    }
    if (current == nullptr) return view;

    view.find = engine::NodePath(current->GetNode());
    view.findValue = current->value;
    const Snapshot* snapshot = SnapshotOf(*current);
    const std::size_t now = current->stages.size();
    // The copy can be lined up with the live list only if it is at least as long; otherwise the
    // live list alone is shown, without finished stages.
    const bool suffix = snapshot != nullptr && snapshot->stages.size() >= now;
    if (!suffix) {
        for (std::size_t i = 0; i < now; ++i) {
            const auto& stage = current->stages[i];
            view.stages.push_back(
                {stage.stageName, stage.stageIndex,
                 i == 0 ? StageStatus::Current
                        : (stage.stageEnabled ? StageStatus::ToCome : StageStatus::WillBeSkipped)});
        }
        return view;
    }
    // With 5 entries copied and 3 left, dropped is 2: entries 0 and 1 are over, entry 2 is
    // current, and entry 3 takes its flag from live entry 3 - 2 = 1. If none are left, all 5 count
    // as over.
    const std::size_t dropped = snapshot->stages.size() - now;
    for (std::size_t i = 0; i < snapshot->stages.size(); ++i) {
        const Entry& entry = snapshot->stages[i];
        StageStatus status;
        if (i < dropped) {
            // A dropped entry exists only in the copy, so its flag there decides between done and
            // skipped; entries to come use the live flag, which may have changed since.
            status = entry.enabled ? StageStatus::Done : StageStatus::Skipped;
        } else if (i == dropped) {
            status = StageStatus::Current;
        } else {
            status = current->stages[i - dropped].stageEnabled ? StageStatus::ToCome
                                                               : StageStatus::WillBeSkipped;
        }
        view.stages.push_back({entry.name, entry.stageIndex, status});
    }
    return view;
}

}  // namespace app::inspector
