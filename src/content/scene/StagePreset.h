#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/flow/CollectableObject.h"

namespace content {

// Opens play at a later stage of a find's road (the game's --start-stage): on creation,
// after the find's own creation hook has set its look from its whole stage list, the
// find's list becomes `stages`, whose entry 0 is the stage play starts with. The scene
// builder has already given the find the look and the place the stages before would have
// left it with. Create it after the find, so its creation hook runs after the find's.
class StagePreset final : public engine::Component {
public:
    engine::Ref<game::CollectableObject> find;
    std::vector<game::CollectableObject::StageData> stages;

    void OnCreate() override;
};

}  // namespace content
