#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class Engine;
}
namespace game {
class CollectableObject;
}

namespace app::inspector {

// Where one stage of the current find's road stands.
enum class StageStatus { Done, Skipped, Current, ToCome, WillBeSkipped };
const char* ToString(StageStatus status);

// What the game is doing, read from the scene without changing anything (no singleton
// look-up, no game code run): for the inspector's game panel.
struct GameView {
    bool hasManager = false;
    std::string managerState;
    // The stage controller working now and what it is doing; empty between stages.
    std::string stage;    // "Stages/Chiseling (game::Chiseling)"
    int stageIndex = -1;  // its position in the manager's progresses
    std::string stageState;
    // The find on its road (empty: none) and its whole stage list as first seen.
    std::string find;
    int findValue = 0;
    struct Stage {
        std::string name;
        int stageIndex = 0;
        StageStatus status = StageStatus::ToCome;
    };
    std::vector<Stage> stages;
    int money = 0;  // the manager's total
    // The three saved counters: "Stage", "Level", "Money".
    int savedStage = 0;
    int savedLevel = 0;
    int savedMoney = 0;
    // Running routines by component, in the order first met.
    struct Routines {
        std::string owner;               // "Stages/Chiseling (game::Chiseling)"
        std::vector<std::string> names;  // one per running instance
    };
    std::vector<Routines> routines;
    std::size_t tweens = 0;  // live tweens
    std::size_t finds = 0;   // finds still in play
};

// Remembers each find's stage list as it was when the scene was built (the manager drops
// entries as they are done, so done and skipped stages can only be told from that), and
// reads the game's state. Observe is cheap: it looks at the scene only when a new scene
// has been loaded.
class GameWatch {
public:
    // After each Step (and once after the first load).
    void Observe(engine::Engine& engine);
    GameView Read(engine::Engine& engine);

private:
    struct Entry {
        std::string name;
        int stageIndex = 0;
        bool enabled = true;
    };
    struct Snapshot {
        engine::Ref<game::CollectableObject> find;
        std::vector<Entry> stages;
    };

    void TakeSnapshots(engine::Engine& engine);
    const Snapshot* SnapshotOf(const game::CollectableObject& find);

    std::vector<Snapshot> snapshots_;
    int seenLoads_ = -1;
};

}  // namespace app::inspector
