#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/FindBlueprint.h"
#include "content/FindsCatalogue.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// Where play opens: the stage controller (its position in the manager's progresses:
// 0 throwing, 1 scraping, 2 chiselling, 3 washing, 4 trading, 5 electrolysis) and the
// find (its index in the catalogue) handed to it. The game's --start-stage and
// --start-find.
struct HarbourStart {
    int stageIndex = 0;
    int findIndex = 0;
};

inline constexpr int kHarbourStageCount = 6;  // controllers in the manager's progresses

// Empty when `start` names a stage controller and a find of `catalogue` that goes through
// that stage; otherwise one line saying what is wrong (the stage or find out of range, or a
// find that skips the stage), naming the find.
std::string CheckHarbourStart(const FindsCatalogue& catalogue, const HarbourStart& start);
// The first find of the catalogue that goes through the stage at controller position
// `stageIndex` (every find goes through throwing and trading); 0 when none does.
int FirstFindThrough(const FindsCatalogue& catalogue, int stageIndex);

// What stays the same from one load of the harbour to the next: the finds' blueprints,
// built once from the catalogue (the scene shares their meshes and textures, and the game
// changes only its own copies of their materials), and where the first load opens play.
struct HarbourContent {
    std::vector<FindBlueprint> finds;
    HarbourStart start;
};

// Builds the harbour: the sea with the finds, the pier with the character, the magnet and
// the fishing line, the workshop with one area per stage, the shop, the interface, the
// scenery, and the game's components wired to them: the Manager with every reference and
// its six stage controllers (progresses: [0] Throwing, [1] Scraping, [2] Chiseling,
// [3] Cleaning, [4] Trading, [5] Electrolyzing), the InputPanel on the full-screen input
// image and the AnalyticsManager. With a `start` other than the throwing stage, the find
// it names is laid out as the stages before would have left it (washed, clean, at the
// workshop's bench for the scraping stage) and its stage list opens at that stage.
void BuildHarbourScene(engine::Scene& scene, const std::vector<FindBlueprint>& finds,
                       const HarbourStart& start);

// Registers the harbour as scene 0 and loads it. The first load opens play at
// `content->start`; every later load (after the last find is sold) starts at the sea.
// Every build ends with `finishBuild` when one is given (the app's tuning overrides),
// before the creation hooks.
void StartHarbour(engine::Engine& engine, std::shared_ptr<const HarbourContent> content,
                  std::function<void(engine::Scene&)> finishBuild = {});

}  // namespace content
