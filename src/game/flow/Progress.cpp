#include "game/flow/Progress.h"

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

}  // namespace game
